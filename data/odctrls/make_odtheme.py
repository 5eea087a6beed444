#!/usr/bin/env python3
"""Writes the owner-drawn themes of ours: the pictures and the cursor of ODCtrlRes.dll and the two
theme INIs ("blue" and "green"), each naming its pictures by the ids of data/include/od_theme_ids.h
(for the resource library) and by entry name (for the package that holds the same theme).

    make_odtheme.py data/odctrls
"""
import importlib
import math
import re
import struct
import sys

sys.dont_write_bytecode = True  # the look modules are imported from the source tree
from pathlib import Path

LOOKS = Path(__file__).resolve().parent / "looks"
sys.path.insert(0, str(LOOKS))
from _common import MAGENTA  # noqa: E402


def read_ids(header):
    ids = {}
    for name, value in re.findall(r"#define\s+(\w+)\s+(\d+)", header.read_text()):
        ids[name] = int(value)
    return ids


def write_bmp(path, width, height, colour_at):
    """A 24-bit bottom-up BMP; colour_at(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path.write_bytes(header + info + pixels)


def tip_icon():
    """A 16 x 16 round mark for tips: a blue disc with a white dot."""
    def at(x, y):
        r = math.hypot(x - 7.5, y - 7.5)
        if r < 2.2:
            return (255, 255, 255)
        return (40, 90, 200) if r < 7.5 else MAGENTA
    return 16, 16, at


def write_bmp16(path, width, height, palette, index_at):
    """A 16-colour bottom-up BMP with its colour table; index_at(x, y) gives the palette index."""
    stride = ((width + 1) // 2 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            row[x // 2] |= index_at(x, y) << (4 if x % 2 == 0 else 0)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette + [(0, 0, 0)] * (16 - len(palette)))
    offset = 54 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    path.write_bytes(header + info + table + pixels)


def toolbar(ids):
    """The menu's toolbar, 16 colours as toolbar pictures are: three 16 x 15 buttons (a blue square,
    a green square, an orange dot, each outlined in black) on the toolbar grey; black and the grey
    follow the system's button text and face colours when the picture is loaded. Its header:
    version 1, the button size, then the command of each button."""
    palette = [(0, 0, 0), (192, 192, 192), (40, 90, 200), (40, 140, 60), (200, 120, 20)]
    black, face = 0, 1

    def at(x, y):
        button, fx = divmod(x, 16)
        if button < 2:
            if not (2 <= fx <= 13 and 2 <= y <= 12):
                return face
            edge = fx in (2, 13) or y in (2, 12)
            return black if edge else 2 + button
        d = (fx - 7.5) ** 2 + (y - 7) ** 2
        return face if d > 25 else black if d > 16 else 4
    commands = [ids["ID_OD_THEME_BLUE"], ids["ID_OD_THEME_GREEN"], 0, ids["ID_OD_ABOUT"]]
    header = struct.pack("<HHHH", 1, 16, 15, len(commands)) + b"".join(struct.pack("<H", c) for c in commands)
    return (48, 15, palette, at), header


def write_cursor(path):
    """A 32 x 32 arrow cursor file (32-bit image with its AND mask), hot spot (0, 0)."""
    w = h = 32
    inside = lambda x, y: y < 20 and x <= y * 0.6
    outline = lambda x, y: inside(x, y) and not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y + 1))
    xor = bytearray()
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = 0
        for x in range(w):
            if inside(x, y):
                xor += bytes((0, 0, 0, 255)) if outline(x, y) else bytes((255, 255, 255, 255))
            else:
                xor += bytes(4)
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 0, 0, len(image), 22)
    path.write_bytes(directory + image)


THEMES = {
    "blue": dict(base=(40, 90, 200), light=(150, 190, 250), back=(225, 232, 245), back2=(210, 220, 240),
                 grad=("#20#60#160", "#120#170#240", "#235#240#255"), text="#10#30#80", shadow="#90#100#130"),
    "green": dict(base=(40, 140, 60), light=(170, 230, 150), back=(235, 245, 225), back2=(215, 235, 200),
                  grad=("#30#110#40", "#190#230#120", "#250#250#210"), text="#20#70#20", shadow="#100#130#90"),
}


def write_gif(path, width, height, palette, frames):
    """An animated GIF89a: `palette` of 4 (r, g, b) colours (the first one see-through), `frames` of
    (delay in hundredths of a second, index_at(x, y)). Its LZW codes stay 3 bits wide: a clear code
    before every two pixels."""
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0))
    for colour in palette:
        out += bytes(colour)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for delay, index_at in frames:
        out += b"\x21\xF9\x04\x01" + struct.pack("<H", delay) + b"\x00\x00"  # index 0 see-through
        out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
        pixels = [index_at(x, y) for y in range(height) for x in range(width)]
        codes = []
        for i in range(0, len(pixels), 2):
            codes += [4] + pixels[i:i + 2]  # clear, then one or two pixels
        codes.append(5)  # end
        bits = sum(code << (3 * n) for n, code in enumerate(codes))
        data = bits.to_bytes((3 * len(codes) + 7) // 8, "little")
        out += b"\x02"  # minimum code size
        for i in range(0, len(data), 255):
            out += bytes((len(data[i:i + 255]),)) + data[i:i + 255]
        out += b"\x00"
    path.write_bytes(bytes(out + b";"))


def pulse_gif(path):
    """The gallery's GIF: a disc held for half a second, then two quick smaller beats."""
    def disc(radius):
        return lambda x, y: 1 if (x - 11.5) ** 2 + (y - 11.5) ** 2 <= radius * radius else 0
    palette = [(225, 232, 245), (200, 40, 120), (0, 0, 0), (255, 255, 255)]
    write_gif(path, 24, 24, palette, [(50, disc(11)), (10, disc(7)), (10, disc(4))])


def load_looks():
    """Each control's look module in looks/ (those not starting with "_"), in sorted order."""
    return [importlib.import_module(f.stem) for f in sorted(LOOKS.glob("[!_]*.py"))]


def file_name(symbol):
    return symbol[len("IDB_OD_"):].lower() + ".bmp"


def theme_ini(ids, name, t, looks, entries):
    lines = ["; The owner-drawn theme \"%s\", written by make_odtheme.py." % name, "[Resource]",
             "ResFile=ODCtrlRes.dll"]
    lines += [f"TWImage{ids[s]}={file_name(s)}" for s in entries]
    lines += [f"Cursor{ids['IDC_OD_ARROW']}=od_arrow.cur", ""]
    for look in looks:
        if hasattr(look, "sections"):
            lines += look.sections(ids, name, t)
    return "\r\n".join(lines)


def main(out):
    out = Path(out)
    ids = read_ids(Path(__file__).resolve().parent.parent / "include" / "od_theme_ids.h")
    (out / "pictures").mkdir(parents=True, exist_ok=True)
    (out / "cursors").mkdir(parents=True, exist_ok=True)
    write_cursor(out / "cursors" / "od_arrow.cur")
    w, h, at = tip_icon()
    write_bmp(out / "pictures" / "tip_icon.bmp", w, h, at)
    (w, h, palette, at), header = toolbar(ids)
    write_bmp16(out / "pictures" / "menu_toolbar.bmp", w, h, palette, at)
    (out / "menu_toolbar.bin").write_bytes(header)
    pulse_gif(out / "pictures" / "pulse.gif")
    looks = load_looks()
    for name, t in THEMES.items():
        made = {}
        for look in looks:
            if hasattr(look, "pictures"):
                made.update(look.pictures(ids, name, t))
        for symbol, (w, h, at) in made.items():
            write_bmp(out / "pictures" / file_name(symbol), w, h, at)
        (out / f"{name}.ini").write_bytes(theme_ini(ids, name, t, looks, list(made)).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent)
