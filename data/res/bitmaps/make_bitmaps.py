#!/usr/bin/env python3
"""Writes the resource library's pictures: the countdown clock's digit strips (24-bit BMP) and the
program's icon, and the tip window's frame."""
import struct
import sys
from pathlib import Path

FW, FH = 12, 20  # one frame of the digit strips

# Segments of a seven-segment digit as rectangles (x0, y0, x1, y1) within a 12 x 20 frame.
SEG = {
    "a": (2, 1, 10, 3), "b": (8, 2, 10, 10), "c": (8, 10, 10, 18), "d": (2, 16, 10, 18),
    "e": (2, 10, 4, 18), "f": (2, 2, 4, 10), "g": (2, 9, 10, 11),
}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]
COLON = [(5, 5, 7, 7), (5, 13, 7, 15)]

LIT = (40, 220, 255)     # the digits (red, green, blue)
DARK = (16, 24, 32)      # the plain strip's background
BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def frame_rects(index):
    if index == 10:
        return COLON
    return [SEG[s] for s in DIGITS[index]]


def inside(rects, x, y):
    return any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in rects)


def strip(frames):
    """Rows of pixels; frames is a list of (rects, on colour, off colour)."""
    rows = []
    for y in range(FH):
        row = []
        for rects, on, off in frames:
            row += [on if inside(rects, x, y) else off for x in range(FW)]
        rows.append(row)
    return rows


def write_bmp(path, rows):
    w, h = len(rows[0]), len(rows)
    stride = (w * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(struct.pack("BBB", b, g, r) for r, g, b in row)
        pixels += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path.write_bytes(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 54) + header + pixels)


def write_icon(path, size=32):
    """A 32-bit icon: a red disc with a light ring, transparent around it."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d > size / 2 - 1:
                row.append((0, 0, 0, 0))
            elif d > size / 2 - 4:
                row.append((240, 220, 180, 255))
            else:
                row.append((200, 30, 30, 255))
        rows.append(row)
    xor = b"".join(struct.pack("BBBB", b, g, r, a) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    path.write_bytes(struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image)


KEY = (255, 0, 255)      # left out of frame pictures
EDGE = (90, 140, 200)    # the tip window's frame
FACE = (236, 242, 250)   # its background


def corner(w, h, cx, cy):
    """A frame corner rounded towards (cx, cy) (0 or 1 per axis: which side is outside)."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            dx = (w - 1 - x) if cx else x
            dy = (h - 1 - y) if cy else y
            # Outside a quarter circle of radius 8 around the corner: transparent.
            if dx < 8 and dy < 8 and (8 - dx) ** 2 + (8 - dy) ** 2 > 64:
                row.append(KEY)
            else:
                row.append(EDGE)
        rows.append(row)
    return rows


def solid(w, h, colour):
    return [[colour] * w for _ in range(h)]


def close_strip(size=16):
    """Four close-button frames: normal, hover, pressed, disabled."""
    looks = [((200, 80, 70), WHITE), ((235, 110, 90), WHITE), ((150, 50, 40), (220, 220, 220)),
             ((170, 170, 170), (230, 230, 230))]
    rows = [[] for _ in range(size)]
    for back, cross in looks:
        for y in range(size):
            for x in range(size):
                on_cross = 3 <= x <= 12 and 3 <= y <= 12 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1)
                rows[y].append(cross if on_cross else back)
    return rows


def status_badge(colour, mark, size=14):
    """A player's status picture: a ringed disc with a light mark, on the avatar's backdrop."""
    back, ring = (228, 238, 246), (60, 60, 60)
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d > c + 0.2:
                row.append(back)
            elif d > c - 1.2:
                row.append(ring)
            elif inside(mark, x, y):
                row.append(WHITE)
            else:
                row.append(colour)
        rows.append(row)
    return rows


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    plain = [(frame_rects(i), LIT, DARK) for i in range(11)]
    write_bmp(out / "countdown.bmp", strip(plain))
    # Masked strip: the eleven pictures on black, then a mask per picture (black where it shows).
    images = [(frame_rects(i), LIT, BLACK) for i in range(11)]
    masks = [(frame_rects(i), BLACK, WHITE) for i in range(11)]
    write_bmp(out / "countdown_masked.bmp", strip(images + masks))
    write_icon(out / "tarvo.ico")
    # The tip window's frame, in the order its resources are numbered.
    tip = [corner(16, 28, 0, 0), solid(8, 28, EDGE), corner(16, 28, 1, 0), solid(6, 8, EDGE), solid(6, 8, EDGE),
           corner(16, 10, 0, 1), solid(8, 10, EDGE), corner(16, 10, 1, 1), solid(12, 12, FACE), close_strip()]
    names = ["top_left", "top", "top_right", "left", "right", "bottom_left", "bottom", "bottom_right",
             "background", "close"]
    for name, rows in zip(names, tip):
        write_bmp(out / f"tip_{name}.bmp", rows)
    # The avatar's status pictures: ready (a tick), away (a bar), watching (a dot), leaving (a cross).
    badges = {"ready": ((60, 170, 80), [(4, 7, 6, 9), (6, 8, 8, 10), (8, 4, 10, 9)]),
              "away": ((230, 180, 40), [(4, 6, 10, 8)]),
              "watching": ((60, 120, 210), [(6, 6, 8, 8)]),
              "leaving": ((210, 60, 50), [(4, 4, 6, 6), (6, 6, 8, 8), (8, 8, 10, 10), (8, 4, 10, 6), (4, 8, 6, 10)])}
    for name, (colour, mark) in badges.items():
        write_bmp(out / f"status_{name}.bmp", status_badge(colour, mark))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
