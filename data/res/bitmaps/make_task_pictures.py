#!/usr/bin/env python3
"""Writes the lower pane's task pictures: task_panel.bmp (the panel's background, a dark
wood-brown band fading downwards with a gold line at its foot), countdown_digits.png (ten
seven-segment digits 0-9 side by side, 12 x 18 each, gold on transparent) and countdown_colon.png
(6 x 18)."""
import struct
import zlib

from make_turn_blink import write_bmp

DW, DH = 12, 18
GOLD = (252, 206, 30, 255)
CLEAR = (0, 0, 0, 0)
# Segments a-g as rectangles (x0, y0, x1, y1) inside a 12 x 18 cell.
SEGMENTS = {
    'a': (3, 1, 9, 3), 'b': (8, 2, 10, 9), 'c': (8, 9, 10, 16), 'd': (3, 15, 9, 17),
    'e': (2, 9, 4, 16), 'f': (2, 2, 4, 9), 'g': (3, 8, 9, 10),
}
DIGITS = ['abcdef', 'bc', 'abged', 'abgcd', 'fgbc', 'afgcd', 'afgedc', 'abc', 'abcdefg', 'abcdfg']


def digit_pixel(x, y):
    d, cx = divmod(x, DW)
    for s in DIGITS[d]:
        x0, y0, x1, y1 = SEGMENTS[s]
        if x0 <= cx < x1 and y0 <= y < y1:
            return GOLD
    return CLEAR


def colon_pixel(x, y):
    return GOLD if 2 <= x < 4 and (5 <= y < 7 or 11 <= y < 13) else CLEAR


def write_png(path, width, height, rgba_at):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(rgba_at(x, y))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    head = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
                + chunk(b'IEND', b''))


def panel_pixel(x, y, height):
    if y >= height - 2:
        return (180, 140, 40)
    t = y / height
    return (int(92 - 40 * t), int(58 - 26 * t), int(34 - 16 * t))


if __name__ == '__main__':
    write_png('countdown_digits.png', DW * 10, DH, digit_pixel)
    write_png('countdown_colon.png', 6, DH, colon_pixel)
    write_bmp('task_panel.bmp', 64, 90, lambda x, y: panel_pixel(x, y, 90))
