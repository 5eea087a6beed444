#!/usr/bin/env python3
"""Writes turn_blink.bmp: the turn indicator's strip of three 16 x 16 frames, an arrow pointing
right that fades from bright to dim, on magenta (the mask colour)."""
import struct

W, H, FRAMES = 16, 16, 3
MASK = (255, 0, 255)
SHADES = [(255, 216, 0), (240, 144, 0), (176, 80, 0)]


def inside_arrow(x, y):
    # A shaft from x 2 to 8 on rows 6 to 9, then a head narrowing to the point at x 14.
    if 2 <= x <= 8 and 6 <= y <= 9:
        return True
    return 9 <= x <= 14 and abs(y - 7.5) <= (14 - x) + 0.5


def pixel(x, y):
    frame, fx = divmod(x, W)
    return SHADES[frame] if inside_arrow(fx, y) else MASK


def write_bmp(path, width, height, colour_at):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    write_bmp("turn_blink.bmp", W * FRAMES, H, pixel)
