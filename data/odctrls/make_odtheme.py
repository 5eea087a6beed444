#!/usr/bin/env python3
"""Writes the owner-drawn themes of ours: the pictures and the cursor of ODCtrlRes.dll and the two
theme INIs ("blue" and "green"), each naming its pictures by the ids of data/include/od_theme_ids.h
(for the resource library) and by entry name (for the package that holds the same theme).

    make_odtheme.py data/odctrls
"""
import math
import re
import struct
import sys
from pathlib import Path

MAGENTA = (255, 0, 255)  # the key colour of every keyed picture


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


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def button(base, light):
    """Four 64 x 24 states side by side: normal, hover, pressed, disabled."""
    def colour(x, y):
        state, fx = divmod(x, 64)
        if fx in (0, 63) or y in (0, 23):
            return mix(base, (0, 0, 0), 0.5)
        t = y / 23
        top, bottom = light, base
        if state == 1:
            top = mix(light, (255, 255, 255), 0.5)
        elif state == 2:
            top, bottom = base, light
        elif state == 3:
            grey = sum(base) // 3
            return mix((grey, grey, grey), (200, 200, 200), t)
        return mix(top, bottom, t)
    return 256, 24, colour


def spinner(colour):
    """Eight 24 x 24 frames of a dot circling the centre, on the key colour."""
    def at(x, y):
        frame, fx = divmod(x, 24)
        angle = frame * math.pi / 4
        cx, cy = 12 + 7 * math.cos(angle), 12 + 7 * math.sin(angle)
        if (fx - cx) ** 2 + (y - cy) ** 2 <= 16:
            return colour
        for back in (1, 2):  # a fading trail behind the dot
            a = angle - back * math.pi / 6
            if (fx - 12 - 7 * math.cos(a)) ** 2 + (y - 12 - 7 * math.sin(a)) ** 2 <= 10 - 3 * back:
                return mix(colour, (255, 255, 255), 0.3 * back)
        if (fx - 12) ** 2 + (y - 12) ** 2 <= 3:
            return mix(colour, (0, 0, 0), 0.4)
        return MAGENTA
    return 192, 24, at


def corner(colour, right, bottom):
    """A 10 x 10 rounded corner: a quarter ring on the key colour."""
    def at(x, y):
        dx = (9 - x) if not right else x
        dy = (9 - y) if not bottom else y
        r = math.hypot(dx, dy)
        if r > 9.5:
            return MAGENTA
        return mix(colour, (255, 255, 255), 0.35) if r > 7.5 else colour
    return 10, 10, at


def edge(colour, vertical):
    """The straight pieces between the corners: 10 wide (or high) and 4 long, a light outer line."""
    def at(x, y):
        across = x if vertical else y
        return mix(colour, (255, 255, 255), 0.35) if across in (0, 9) else colour
    return (10, 4, at) if vertical else (4, 10, at)


def tile(a, b):
    return 16, 16, lambda x, y: a if ((x // 4) + (y // 4)) % 2 == 0 else b


def tip_icon():
    """A 16 x 16 round mark for tips: a blue disc with a white dot."""
    def at(x, y):
        r = math.hypot(x - 7.5, y - 7.5)
        if r < 2.2:
            return (255, 255, 255)
        return (40, 90, 200) if r < 7.5 else MAGENTA
    return 16, 16, at


def toolbar(ids):
    """The menu's toolbar: three 16 x 15 buttons (a blue square, a green square, an orange dot) on
    the toolbar grey that stands for the face colour, and its header: version 1, the button size,
    then the command of each button."""
    face = (192, 192, 192)
    colours = [(40, 90, 200), (40, 140, 60), (200, 120, 20)]
    def at(x, y):
        button, fx = divmod(x, 16)
        if button < 2:
            return colours[button] if 2 <= fx <= 13 and 2 <= y <= 12 else face
        return colours[2] if (fx - 7.5) ** 2 + (y - 7) ** 2 <= 25 else face
    commands = [ids["ID_OD_THEME_BLUE"], ids["ID_OD_THEME_GREEN"], 0, ids["ID_OD_ABOUT"]]
    header = struct.pack("<HHHH", 1, 16, 15, len(commands)) + b"".join(struct.pack("<H", c) for c in commands)
    return (48, 15, at), header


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


def pictures(ids, name, t):
    up = name.upper()
    return {
        f"IDB_OD_BUTTON_{up}": button(t["base"], t["light"]),
        f"IDB_OD_SPINNER_{up}": spinner(t["base"]),
        f"IDB_OD_CORNER_TL_{up}": corner(t["base"], False, False),
        f"IDB_OD_CORNER_TR_{up}": corner(t["base"], True, False),
        f"IDB_OD_CORNER_BL_{up}": corner(t["base"], False, True),
        f"IDB_OD_CORNER_BR_{up}": corner(t["base"], True, True),
        f"IDB_OD_EDGE_V_{up}": edge(t["base"], True),
        f"IDB_OD_EDGE_H_{up}": edge(t["base"], False),
        f"IDB_OD_TILE_{up}": tile(t["back"], t["back2"]),
    }


def file_name(symbol):
    return symbol[len("IDB_OD_"):].lower() + ".bmp"


def theme_ini(ids, name, t, entries):
    up = name.upper()
    key = 16711935  # magenta as a colour value
    image = lambda symbol, rest="": f"0,{ids[symbol]}{rest}"
    lines = ["; The owner-drawn theme \"%s\", written by make_odtheme.py." % name, "[Resource]",
             "ResFile=ODCtrlRes.dll"]
    lines += [f"TWImage{ids[s]}={file_name(s)}" for s in entries]
    lines += [f"Cursor{ids['IDC_OD_ARROW']}=od_arrow.cur", ""]
    lines += ["[ODNcMgrWnd]", "ColorBorder=%s" % t["grad"][0], ""]
    g = t["grad"]
    lines += ["[ODToolTip]", f"ColorFg={t['text']}", f"ColorBkBegin={g[2]}", f"ColorBkMid={g[1]}",
              f"ColorBkEnd={g[1]}", f"ColorLink={g[0]}", "ColorVisited=#128#0#128", "ColorHover=#255#0#0",
              f"ColorShadow={t['shadow']}", f"ColorBorder={g[0]}", ""]
    lines += ["[ODTxtMov]", f"TxtMovNormalColor={t['text']}", f"TxtMovFocusColor={g[0]}",
              f"TxtMovLinkerColor={g[0]}", "TxtMovLinkerFocusColor=#255#0#0", "TxtMovVisitedColor=#128#0#128", ""]
    lines += ["; What the gallery shows under this theme.", "[ODGallery]",
              "Background=#%d#%d#%d" % t["back"],
              f"Button={image('IDB_OD_BUTTON_' + up, ',-1,4,4,1,0')}",
              f"Spinner={image('IDB_OD_SPINNER_' + up, f',{key},8,1,8,120')}",
              f"Tile={image('IDB_OD_TILE_' + up)}",
              f"CornerTopLeft={image('IDB_OD_CORNER_TL_' + up, f',{key}')}",
              f"CornerTopRight={image('IDB_OD_CORNER_TR_' + up, f',{key}')}",
              f"CornerBottomLeft={image('IDB_OD_CORNER_BL_' + up, f',{key}')}",
              f"CornerBottomRight={image('IDB_OD_CORNER_BR_' + up, f',{key}')}",
              f"EdgeVertical={image('IDB_OD_EDGE_V_' + up)}",
              f"EdgeHorizontal={image('IDB_OD_EDGE_H_' + up)}",
              f"NcBackground={ids['IDB_OD_TILE_' + up]}",
              f"GradientBegin={g[0]}", f"GradientMiddle={g[1]}", f"GradientEnd={g[2]}", ""]
    return "\r\n".join(lines)


def main(out):
    out = Path(out)
    ids = read_ids(Path(__file__).resolve().parent.parent / "include" / "od_theme_ids.h")
    (out / "pictures").mkdir(parents=True, exist_ok=True)
    (out / "cursors").mkdir(parents=True, exist_ok=True)
    write_cursor(out / "cursors" / "od_arrow.cur")
    w, h, at = tip_icon()
    write_bmp(out / "pictures" / "tip_icon.bmp", w, h, at)
    (w, h, at), header = toolbar(ids)
    write_bmp(out / "pictures" / "menu_toolbar.bmp", w, h, at)
    (out / "menu_toolbar.bin").write_bytes(header)
    for name, t in THEMES.items():
        made = pictures(ids, name, t)
        for symbol, (w, h, at) in made.items():
            write_bmp(out / "pictures" / file_name(symbol), w, h, at)
        (out / f"{name}.ini").write_bytes(theme_ini(ids, name, t, list(made)).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent)
