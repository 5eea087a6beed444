#!/usr/bin/env python3
"""Writes the game window's look: the layout file tarvo_bk.bgd with its pictures (24-bit PNG whose
background colour is the transparent magenta) for the default look and for the winter skin, and the
shared skin list.

    make_look.py [output folder]     (default: the folder of this script)

Everything is drawn here from a palette: the title bar and border (active and inactive), the caption
button strips (normal, hover, pressed, disabled), the splitter bars and their hide buttons, the
areas' frames and backgrounds. Magenta is the transparent colour of keyed pictures; their edges are
blended beforehand with the colour they will lie on, so that they are smooth without an alpha channel.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

KEY = (255, 0, 255)
SS = 4  # samples per pixel along each axis for shape edges

TITLE_H = 32        # height of the title bar (the border's top piece)
EDGE = 4            # width of the window border
CORNER = 10         # the window region's corner diameter
BTN = 23            # a caption button's frame is BTN x BTN
BTN_TOP = 4
BAR = 7             # splitter bar thickness

PALETTES = {
    # The default look: deep navy and brass around a green baize table.
    "classic": dict(
        outline=(10, 18, 32), title=((66, 104, 156), (20, 38, 70)), title_hi=(128, 168, 216),
        accent=(214, 172, 84), side=((48, 78, 120), (34, 58, 94), (22, 40, 68)),
        title_dis=((92, 104, 122), (52, 60, 74)), title_hi_dis=(140, 150, 166), accent_dis=(132, 124, 104),
        side_dis=((72, 80, 94), (60, 66, 78), (46, 52, 62)),
        face=((74, 112, 166), (36, 62, 104)), face_edge=(112, 152, 204),
        hover=((104, 156, 222), (46, 92, 164)), hover_edge=(196, 222, 248),
        pressed=((22, 40, 72), (48, 80, 126)), pressed_edge=(112, 152, 204),
        close_hover=((236, 96, 78), (168, 38, 28)), close_hover_edge=(252, 178, 166),
        close_pressed=((118, 24, 18), (176, 52, 40)),
        disabled=((64, 84, 112), (44, 60, 86)), glyph=(240, 244, 252), glyph_dis=(118, 134, 158),
        table=(30, 88, 60), table_grain=(18, 60, 40), panel=(238, 233, 220), panel_line=(214, 204, 182),
        frame_dark=(10, 18, 32), frame_mid=(40, 64, 98), frame_light=(96, 128, 170),
        bar=((84, 120, 168), (40, 66, 104), (22, 40, 68)), grip=(214, 172, 84),
        advert=((52, 84, 128), (18, 32, 58)), emblem=(214, 172, 84), emblem_dark=(120, 86, 30),
        root=(18, 30, 52),
    ),
    # The winter skin: frost blue and silver around an ice-grey table.
    "winter": dict(
        outline=(26, 44, 72), title=((132, 178, 222), (52, 98, 152)), title_hi=(232, 244, 254),
        accent=(240, 248, 255), side=((118, 158, 200), (92, 134, 180), (64, 104, 150)),
        title_dis=((156, 166, 178), (104, 114, 128)), title_hi_dis=(210, 216, 224), accent_dis=(196, 202, 210),
        side_dis=((140, 148, 160), (122, 130, 142), (100, 108, 120)),
        face=((132, 176, 218), (70, 118, 170)), face_edge=(210, 232, 250),
        hover=((176, 218, 250), (92, 150, 210)), hover_edge=(255, 255, 255),
        pressed=((46, 86, 134), (88, 134, 184)), pressed_edge=(210, 232, 250),
        close_hover=((240, 112, 96), (180, 48, 40)), close_hover_edge=(255, 196, 188),
        close_pressed=((128, 30, 24), (186, 64, 52)),
        disabled=((118, 146, 176), (92, 118, 148)), glyph=(255, 255, 255), glyph_dis=(170, 186, 204),
        table=(74, 110, 140), table_grain=(54, 86, 116), panel=(242, 247, 252), panel_line=(206, 220, 236),
        frame_dark=(26, 44, 72), frame_mid=(84, 120, 162), frame_light=(196, 220, 242),
        bar=((184, 214, 240), (110, 152, 196), (62, 100, 146)), grip=(255, 255, 255),
        advert=((120, 166, 212), (40, 76, 124)), emblem=(236, 244, 252), emblem_dark=(96, 130, 170),
        root=(46, 76, 112),
    ),
}

# Caption buttons from the right edge: command, picture, tip (the alternate picture and tip).
BUTTONS = [
    ("exit", "btn_close.png", "关闭", None, None),
    ("max", "btn_max.png", "最大化/还原", "btn_restore.png", None),
    ("min", "btn_min.png", "最小化", None, None),
    None,  # a gap between the window's buttons and the game's
    ("setting", "btn_setting.png", "设置", None, None),
    ("photo", "btn_photo.png", "截图", None, None),
    ("mute", "btn_video.png", "录像", "btn_stopVid.png", "结束录像"),
    ("help", "btn_home.png", "官方网站", None, None),
]


# ---------------------------------------------------------------- pictures

class Pic:
    def __init__(self, w, h, colour=KEY):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = [int(round(v)) for v in c]

    def blend(self, x, y, c, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        old = self.px[y * self.w + x]
        self.px[y * self.w + x] = [int(round(o + (n - o) * min(a, 1.0))) for o, n in zip(old, c)]

    def paste(self, other, dx, dy):
        for y in range(other.h):
            for x in range(other.w):
                self.put(dx + x, dy + y, other.get(x, y))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def grey(c, amount=1.0):
    g = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return mix(c, (g, g, g), amount)


def coverage(inside, x, y):
    hits = 0
    for sy in range(SS):
        for sx in range(SS):
            if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                hits += 1
    return hits / (SS * SS)


def fill(pic, inside, colour, box=None, alpha=1.0):
    """Paints colour (a colour, or a function of x, y) where inside(x, y) holds, edges blended."""
    x0, y0, x1, y1 = box or (0, 0, pic.w, pic.h)
    for y in range(max(0, y0), min(pic.h, y1)):
        for x in range(max(0, x0), min(pic.w, x1)):
            a = coverage(inside, x, y)
            if a:
                pic.blend(x, y, colour(x, y) if callable(colour) else colour, a * alpha)


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return (x - ax - t * vx) ** 2 + (y - ay - t * vy) ** 2 <= (width / 2) ** 2
    return inside


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def star(cx, cy, r_out, r_in, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        t = turn + i * math.pi / points
        pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return polygon(pts)


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, min(max((y - y0) / max(1, y1 - y0 - 1), 0), 1))


def keyed(pic, inside, colour, under):
    """Fills a shape on a keyed picture: outside stays magenta, the edge is blended with `under`
    (the colour at that pixel of what the picture will be drawn on)."""
    for y in range(pic.h):
        for x in range(pic.w):
            a = coverage(inside, x, y)
            if a == 0:
                continue
            c = colour(x, y) if callable(colour) else colour
            if pic.get(x, y) == KEY:
                pic.put(x, y, mix(under(x, y), c, a))
            else:
                pic.blend(x, y, c, a)


# ---------------------------------------------------------------- title and border

def title_colour(p, y, inactive=False):
    """The title bar's colour on row y (as the top piece paints it)."""
    top, bottom = p["title_dis"] if inactive else p["title"]
    if y == 0 or y == TITLE_H - 1:
        return p["outline"]
    if y == 1:
        return grey(p["title_hi"]) if inactive else p["title_hi"]
    if y == TITLE_H - 2:
        return p["accent_dis"] if inactive else p["accent"]
    return mix(top, bottom, (y - 2) / (TITLE_H - 5))


def side_colours(p, inactive):
    side = p["side_dis"] if inactive else p["side"]
    return [p["outline"], side[0], side[1], side[2]]


def top_piece(p, inactive):
    pic = Pic(8, TITLE_H)
    for y in range(TITLE_H):
        for x in range(8):
            pic.put(x, y, title_colour(p, y, inactive))
    return pic


def top_corner(p, inactive, right):
    """The title's end: the rounded outer corner, the side border running into the title."""
    w = 8
    pic = top_piece(p, inactive)
    r = CORNER / 2
    sides = side_colours(p, inactive)
    for y in range(TITLE_H):
        for x in range(w):
            dx = (w - 1 - x) if right else x
            # the side border's bevel below the highlight row, as the left and right pieces draw it
            if 2 <= y < TITLE_H - 2 and dx < EDGE:
                pic.put(x, y, mix(title_colour(p, y, inactive), sides[dx], 0.55 if dx else 1.0))
            if dx < r and y < r:
                d = math.hypot(r - dx - 0.5, r - y - 0.5)
                if d > r - 0.5:
                    pic.put(x, y, p["outline"])
                elif d > r - 1.5:
                    pic.put(x, y, mix(pic.get(x, y), p["outline"], 0.6))
    return pic


def side_piece(p, inactive, vertical, flip):
    colours = side_colours(p, inactive)
    if flip:
        colours = colours[:1] + colours[1:][::-1]
    if vertical:
        pic = Pic(EDGE, 8)
        for y in range(8):
            for x in range(EDGE):
                pic.put(EDGE - 1 - x if flip else x, y, colours[x])
    else:
        pic = Pic(8, EDGE)
        for y in range(EDGE):
            for x in range(8):
                pic.put(x, EDGE - 1 - y if flip else y, colours[y])
    return pic


def bottom_corner(p, inactive, right):
    pic = Pic(EDGE, EDGE)
    colours = side_colours(p, inactive)
    for y in range(EDGE):
        for x in range(EDGE):
            dx = EDGE - 1 - x if right else x
            dy = EDGE - 1 - y
            pic.put(x, y, colours[min(dx, dy)])
    return pic


def logo(p, under, inactive=False):
    """The game's emblem: a round army-chess piece with a star, 22 x 22."""
    pic = Pic(22, 22)
    gold = grey(p["emblem"], 0.85) if inactive else p["emblem"]
    dark = grey(p["emblem_dark"], 0.85) if inactive else p["emblem_dark"]
    keyed(pic, disc(11, 11, 10.5), dark, under)
    keyed(pic, disc(11, 11, 9.3), lambda x, y: mix(mix(gold, (255, 255, 255), 0.35), gold, y / 21), under)
    fill(pic, ring(11, 11, 7.2, 8.0), dark, alpha=0.8)
    fill(pic, star(11, 11.6, 6.6, 2.7), mix(dark, (255, 255, 255), 0.5), alpha=0.7)
    fill(pic, star(11, 11.0, 6.6, 2.7), dark)
    return pic


# ---------------------------------------------------------------- caption buttons

def glyph_shape(name, ox=0.0, oy=0.0):
    c = BTN / 2 + ox, BTN / 2 + oy
    x, y = c
    if name == "close":
        return union(segment(x - 4.5, y - 4.5, x + 4.5, y + 4.5, 2.2), segment(x + 4.5, y - 4.5, x - 4.5, y + 4.5, 2.2))
    if name == "max":
        return minus(box(x - 5, y - 5, x + 5, y + 5), box(x - 3.6, y - 2.6, x + 3.6, y + 3.6))
    if name == "restore":
        back = minus(box(x - 2.5, y - 6, x + 6, y + 2.5), box(x - 1.3, y - 3.8, x + 4.8, y + 1.3))
        front = minus(box(x - 6, y - 2.5, x + 2.5, y + 6), box(x - 4.8, y - 0.4, x + 1.3, y + 4.8))
        return union(minus(back, box(x - 6, y - 2.5, x + 2.5, y + 6)), front)
    if name == "min":
        return box(x - 5, y + 2.5, x + 5, y + 4.5)
    if name == "setting":
        teeth = [segment(x + 4.2 * math.cos(a), y + 4.2 * math.sin(a), x + 6.6 * math.cos(a), y + 6.6 * math.sin(a), 2.6)
                 for a in (i * math.pi / 4 for i in range(8))]
        return minus(union(disc(x, y, 5.0), *teeth), disc(x, y, 2.2))
    if name == "photo":
        body = minus(rrect(x - 7, y - 3.5, x + 7, y + 6, 1.6), ring(x, y + 1.2, 2.0, 3.4))
        return union(body, polygon([(x - 3.5, y - 3.5), (x - 2, y - 6), (x + 2, y - 6), (x + 3.5, y - 3.5)]),
                     disc(x, y + 1.2, 1.2))
    if name == "video":
        return union(rrect(x - 7, y - 4, x + 2.5, y + 4, 1.5), polygon([(x + 3, y - 0.5), (x + 7.5, y - 4.5), (x + 7.5, y + 4.5), (x + 3, y + 0.5)]))
    if name == "stop":
        return rrect(x - 4.5, y - 4.5, x + 4.5, y + 4.5, 1.2)
    if name == "home":  # a globe: the web page
        meridian = lambda x_, y_: abs((x_ - x) ** 2 / 3.2 ** 2 + (y_ - y) ** 2 / 6.2 ** 2 - 1) < 0.28
        return union(ring(x, y, 5.6, 7.0), meridian, box(x - 6.5, y - 0.6, x + 6.5, y + 0.6), box(x - 0.6, y - 6.5, x + 0.6, y + 6.5))
    raise ValueError(name)


def button_strip(p, glyph, close=False, glyph_colour=None):
    """Four frames: normal, hover, pressed, disabled."""
    under = lambda x, y: title_colour(p, BTN_TOP + y)
    looks = [
        (p["face"], p["face_edge"], p["glyph"], 0),
        (p["close_hover"] if close else p["hover"], p["close_hover_edge"] if close else p["hover_edge"], p["glyph"], 0),
        (p["close_pressed"] if close else p["pressed"], p["pressed_edge"], p["glyph"], 1),
        (p["disabled"], p["face_edge"], p["glyph_dis"], 0),
    ]
    strip = Pic(BTN * 4, BTN)
    for i, (face, edge, ink, shift) in enumerate(looks):
        frame = Pic(BTN, BTN)
        if i == 3:
            edge = mix(edge, face[1], 0.6)
        keyed(frame, rrect(0.5, 0.5, BTN - 0.5, BTN - 0.5, 4.5), edge, under)
        keyed(frame, rrect(1.5, 1.5, BTN - 1.5, BTN - 1.5, 3.5), vgrad(face[0], face[1], 1, BTN - 1), under)
        # a glassy sheen on the upper half
        fill(frame, rrect(2, 2, BTN - 2, BTN / 2, 3), (255, 255, 255), alpha=0.10 if i != 2 else 0.0)
        if glyph_colour and i != 3:
            ink = glyph_colour
        # a soft shadow under the glyph, then the glyph itself
        fill(frame, glyph_shape(glyph, shift + 0.7, shift + 0.9), (0, 0, 0), alpha=0.35)
        fill(frame, glyph_shape(glyph, shift, shift), ink)
        strip.paste(frame, i * BTN, 0)
    return strip


# ---------------------------------------------------------------- areas and splitters

def area_frame(p):
    """A sunken frame of 3 pixels around an area: dark above and left, light below and right."""
    dark, mid, light = p["frame_dark"], p["frame_mid"], p["frame_light"]
    def colour(side, i):  # i = 0 outermost
        if side in ("top", "left"):
            return [mid, dark, mix(dark, mid, 0.5)][i]
        return [light, mix(mid, light, 0.5), mid][i]
    pieces = {}
    pieces["top"] = Pic(8, 3)
    pieces["bottom"] = Pic(8, 3)
    pieces["left"] = Pic(3, 8)
    pieces["right"] = Pic(3, 8)
    for i in range(3):
        for j in range(8):
            pieces["top"].put(j, i, colour("top", i))
            pieces["bottom"].put(j, 2 - i, colour("bottom", i))
            pieces["left"].put(i, j, colour("left", i))
            pieces["right"].put(2 - i, j, colour("right", i))
    for name, (fx, fy) in {"lt": (0, 0), "rt": (1, 0), "lb": (0, 1), "rb": (1, 1)}.items():
        pic = Pic(3, 3)
        for y in range(3):
            for x in range(3):
                dx = 2 - x if fx else x
                dy = 2 - y if fy else y
                i = min(dx, dy)
                # the diagonal belongs to the side whose light the corner shares
                side = "left" if dx <= dy else "top"
                if fx and fy:
                    side = "right"
                elif fx:
                    side = "right" if dx < dy else "top"
                elif fy:
                    side = "left" if dx <= dy else "bottom"
                pic.put(x, y, colour(side, i))
        pieces[name] = pic
    return pieces


def hash_noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def table_tile(p, size=128):
    """A seamless baize (or ice) texture: fine fibres over two slow waves with whole periods."""
    pic = Pic(size, size)
    for y in range(size):
        for x in range(size):
            wave = (math.sin(2 * math.pi * (x / size * 2 + y / size)) + math.sin(2 * math.pi * (y / size * 3 - x / size))) / 4
            fibre = hash_noise(x, y, 7) * 0.6 + hash_noise(x // 2, y, 3) * 0.4
            t = 0.5 + wave * 0.35 + (fibre - 0.5) * 0.45
            pic.put(x, y, mix(p["table_grain"], p["table"], min(max(t, 0), 1) * 0.55 + 0.45))
    return pic


def advert_back(p, w=320, h=240):
    pic = Pic(w, h)
    top, bottom = p["advert"]
    cx, cy = w / 2, h / 2
    for y in range(h):
        for x in range(w):
            d = math.hypot((x - cx) / w, (y - cy) / h)
            pic.put(x, y, mix(mix(top, bottom, y / (h - 1)), bottom, min(d * 1.2, 1) * 0.6))
    fill(pic, ring(cx, cy, 44, 47), p["emblem"], box=(0, 0, w, h), alpha=0.55)
    fill(pic, star(cx, cy + 2, 38, 15), p["emblem"], box=(int(cx - 40), int(cy - 40), int(cx + 41), int(cy + 43)), alpha=0.35)
    fill(pic, ring(cx, cy, 52, 53), p["emblem"], alpha=0.25)
    return pic


def bar_picture(p, length, vertical, cap=None):
    """A piece of a splitter bar, BAR thick: a bevelled rod (cap 'start' or 'end' rounds its end)."""
    w, h = (BAR, length) if vertical else (length, BAR)
    pic = Pic(w, h)
    hi, mid, lo = p["bar"]
    root = p["root"]
    shades = [mix(root, lo, 0.6), hi, mid, mid, lo, mix(lo, root, 0.3), mix(root, lo, 0.6)]
    for y in range(h):
        for x in range(w):
            across = x if vertical else y
            pic.put(x, y, shades[across])
    if cap:
        inside = rrect(0.5, 0.5, w - 0.5, h - 0.5, BAR / 2 - 0.5)
        for y in range(h):
            for x in range(w):
                along = y if vertical else x
                near_end = along < BAR if cap == "start" else along >= length - BAR
                if near_end:
                    pic.put(x, y, mix(root, pic.get(x, y), coverage(inside, x, y)))
    return pic


def bar_button(p, pointing, vertical=True):
    """A hide button on the bar, BAR x 40 (four frames): a tab with an arrow."""
    strip = Pic(BAR * 4, 40)
    looks = [(p["bar"][0], p["grip"]), (mix(p["bar"][0], (255, 255, 255), 0.35), (255, 255, 255)),
             (p["bar"][2], p["grip"]), (grey(p["bar"][1]), grey(p["bar"][0]))]
    for i, (face, ink) in enumerate(looks):
        frame = Pic(BAR, 40, p["root"])
        fill(frame, rrect(0, 0, BAR, 40, 3), p["bar"][2])
        fill(frame, rrect(0.8, 0.8, BAR - 0.8, 39.2, 2.4), vgrad(face, p["bar"][1], 0, 40))
        s = 1 if pointing == "right" else -1
        cx = BAR / 2
        for cy in (14, 20, 26):
            fill(frame, polygon([(cx - 1.6 * s, cy - 3), (cx + 2 * s, cy), (cx - 1.6 * s, cy + 3)]), ink)
        strip.paste(frame, i * BAR, 0)
    return strip


# ---------------------------------------------------------------- files

def write_png(path, pic):
    """A 24-bit PNG whose background colour (bKGD) is magenta: the keyed blits skip that colour."""
    raw = b"".join(b"\0" + bytes(v for x in range(pic.w) for v in pic.get(x, y)) for y in range(pic.h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", pic.w, pic.h, 8, 2, 0, 0, 0)
    background = struct.pack(">HHH", *KEY)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"bKGD", background) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def save(folder, name, pic):
    write_png(folder / name, pic)


def pictures(p):
    """Every picture of a look, by name."""
    out = {}
    for inactive, suffix in ((False, ""), (True, "_dis")):
        out[f"title{suffix}.png"] = top_piece(p, inactive)
        out[f"title_lt{suffix}.png"] = top_corner(p, inactive, False)
        out[f"title_rt{suffix}.png"] = top_corner(p, inactive, True)
        out[f"border_left{suffix}.png"] = side_piece(p, inactive, True, False)
        out[f"border_right{suffix}.png"] = side_piece(p, inactive, True, True)
        out[f"border_bottom{suffix}.png"] = side_piece(p, inactive, False, True)
        out[f"border_lb{suffix}.png"] = bottom_corner(p, inactive, False)
        out[f"border_rb{suffix}.png"] = bottom_corner(p, inactive, True)
    out["title_logo.png"] = logo(p, lambda x, y: title_colour(p, 5 + y))
    # Drawn over the title's left end while the window is inactive: the inactive corner and a grey emblem.
    inactive = Pic(32, TITLE_H)
    for x in range(0, 32, 8):
        inactive.paste(out["title_dis.png"], x, 0)
    inactive.paste(out["title_lt_dis.png"], 0, 0)
    inactive.paste(logo(p, lambda x, y: title_colour(p, 5 + y, True), True), 7, 5)
    for y in range(TITLE_H):
        for x in range(32):
            if inactive.get(x, y) == KEY:
                inactive.put(x, y, title_colour(p, y, True))
    out["title_inactive.png"] = inactive
    out["btn_close.png"] = button_strip(p, "close", close=True)
    out["btn_max.png"] = button_strip(p, "max")
    out["btn_restore.png"] = button_strip(p, "restore")
    out["btn_min.png"] = button_strip(p, "min")
    out["btn_setting.png"] = button_strip(p, "setting")
    out["btn_photo.png"] = button_strip(p, "photo")
    out["btn_video.png"] = button_strip(p, "video")
    out["btn_stopVid.png"] = button_strip(p, "stop", glyph_colour=(255, 96, 80))
    out["btn_home.png"] = button_strip(p, "home")
    for name, pic in area_frame(p).items():
        out[f"frame_{name}.png"] = pic
    out["table_bk.png"] = table_tile(p)
    out["advert_bk.png"] = advert_back(p)
    out["split_v.png"] = bar_picture(p, 16, True)
    out["split_v_top.png"] = bar_picture(p, BAR, True, "start")
    out["split_v_bottom.png"] = bar_picture(p, BAR, True, "end")
    out["split_h.png"] = bar_picture(p, 16, False)
    out["split_h_left.png"] = bar_picture(p, BAR, False, "start")
    out["split_h_right.png"] = bar_picture(p, BAR, False, "end")
    out["split_btn_right.png"] = bar_button(p, "right")
    out["split_btn_left.png"] = bar_button(p, "left")
    return out


def colour(c):
    return "%d,%d,%d" % tuple(int(v) for v in c)


def layout(p):
    """The layout file's text."""
    frame = "\n".join(f"bkp_{k}=frame_{k}.png" for k in ("lt", "top", "rt", "right", "rb", "bottom", "lb", "left"))
    lines = [
        "; The game window's look: picture packs, title bar and caption buttons, border, areas.",
        "; Written by make_look.py.",
        "[pack]",
        "neverclose=tarvo_bk.dud",
        "bk=picture",
        "transcolor=255,0,255",
        "",
        "[title]",
        "textfont=宋体,14,B",
        "textcolor=255,255,255",
        "textrect=LT,36,9,H",
        "piccount=1",
        "pic1=LT,7,5,title_logo.png",
        "aboutrect=6,4,30,28",
        "inactive=title_inactive.png",
        "resize=8",
    ]
    buttons = []
    right = 6
    for b in BUTTONS:
        if b is None:
            right += 8
            continue
        buttons.append((b, right))
        right += BTN + 1
    lines.append(f"btncount={len(buttons)}")
    for i, ((command, picture, tip, other, othertip), at) in enumerate(buttons, 1):
        lines.append(f"btn{i}={command},rt,({at},{BTN_TOP},{at + BTN},{BTN_TOP + BTN}),{picture}")
        lines.append(f"btn_tip{i}={tip}")
        if other:
            lines.append(f"btn_other{i}={other}")
        if othertip:
            lines.append(f"btn_othertip{i}={othertip}")
    for section, suffix in (("border", ""), ("border_dis", "_dis")):
        lines += ["", f"[{section}]",
                  f"lt=title_lt{suffix}.png", f"top=title{suffix}.png", f"rt=title_rt{suffix}.png",
                  f"right=border_right{suffix}.png", f"rb=border_rb{suffix}.png",
                  f"bottom=border_bottom{suffix}.png", f"lb=border_lb{suffix}.png",
                  f"left=border_left{suffix}.png"]
        if not suffix:
            lines.append(f"round={CORNER}")
    lines += [
        "",
        "; The board on the left, the advert over the chat on the right.",
        "[area]",
        "frame=lr",
        "name=area",
        "left=area_game",
        "right=area_advchat",
        f"border={EDGE},{TITLE_H},{EDGE},{EDGE}",
        f"bkp_draw=S,({colour(p['root'])})",
        "defsize=5:2",
        "minsize=420,180",
        "slpic=pictures",
        "slpicl=split_v_top.png",
        "slpicr=split_v_bottom.png",
        "slpicm=split_v.png",
        "drag=1",
        "hide=r",
        f"btn_right=right,cc,(0,0,{BAR},40),split_btn_right.png",
        "btn_right_hide=split_btn_left.png",
        "",
        "[area_game]",
        "frame=w",
        "name=_area_game",
        "bkp_draw=P",
        "bkp_pic=table_bk.png",
        frame,
        "",
        "[area_advchat]",
        "frame=tb",
        "name=area_advchat",
        "left=area_adv",
        "right=area_chat",
        f"bkp_draw=S,({colour(p['root'])})",
        "defsize=1:3",
        "minsize=100,200",
        "slpic=pictures",
        "slpicl=split_h_left.png",
        "slpicr=split_h_right.png",
        "slpicm=split_h.png",
        "drag=1",
        "hide=n",
        "",
        "[area_adv]",
        "frame=w",
        "name=_area_adv",
        "bkp_draw=C",
        "bkp_pic=advert_bk.png",
        frame,
        "",
        "[area_chat]",
        "frame=w",
        "name=_area_chat",
        f"bkp_draw=S,({colour(p['panel'])})",
        frame,
        "",
    ]
    return "\r\n".join(lines).encode("gbk")


def write_look(folder, p):
    (folder / "picture").mkdir(parents=True, exist_ok=True)
    for name, pic in sorted(pictures(p).items()):
        save(folder / "picture", name, pic)
    (folder / "tarvo_bk.bgd").write_bytes(layout(p))


SKIN_LIST = """; The skin packages of the games, by game: id,identify,folder,time span,package,version,flags
[Tarvo]
winter=1,Tarvo_skin_1,winter,2026.12.1-2027.2.28,tarvo_winter,1.0.0.1,3
"""


def main(out):
    out = Path(out)
    write_look(out, PALETTES["classic"])
    winter = out / "skin" / "Tarvo" / "winter"
    write_look(winter, PALETTES["winter"])
    (winter / "version.ini").write_bytes(b"[Version]\r\nVersion=1.0.0.1\r\n")
    (out / "skin" / "GameClientSkin.ini").write_bytes(SKIN_LIST.replace("\n", "\r\n").encode("gbk"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
