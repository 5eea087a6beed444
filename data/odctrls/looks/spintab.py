"""The spin and tab control's look: the spin buttons' arrows (normal and pressed, each way) and the
tab background (a back tab and the selected tab side by side), and the tab control's section."""
from _common import mix, rgb

ARROW = 16  # the arrow pictures are square


def exact(colour):
    """The colour as a button shows it: its pictures are kept at 16 bits (5, 6 and 5 per channel)."""
    r, g, b = colour[0] >> 3, colour[1] >> 2, colour[2] >> 3
    return (r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2)


def arrow(base, light, way, pressed):
    """A raised square (sunken when pressed) with a white triangle pointing `way`; the face in a
    colour that the button shows unchanged."""
    face = exact(mix(base, (0, 0, 0), 0.25) if pressed else base)
    top, bottom = (mix(base, (0, 0, 0), 0.5), light) if pressed else (light, mix(base, (0, 0, 0), 0.5))

    def at(x, y):
        if x == 0 or y == 0:
            return top
        if x == ARROW - 1 or y == ARROW - 1:
            return bottom
        # The triangle in the frame of a right-pointing one: u along the point, v across it.
        u, v = {"right": (x, y), "left": (ARROW - 1 - x, y), "bottom": (y, x), "top": (ARROW - 1 - y, x)}[way]
        if 5 <= u <= 10 and abs(v - 7.5) <= (10 - u) * 0.8 + 0.5:
            return (255, 255, 255)
        return face
    return ARROW, ARROW, at


def tab_background(back, sel, border):
    """Two 8 x 24 frames: a back tab fading into the row, the selected tab lighter at its top."""
    def at(x, y):
        frame = x // 8
        if y == 0:
            return border
        if frame == 0:
            return mix(back, mix(back, (0, 0, 0), 0.15), y / 23)
        return mix((255, 255, 255), sel, min(1.0, y / 12))
    return 16, 24, at


def colours(t):
    return dict(border=mix(t["base"], (0, 0, 0), 0.4), sel=mix(t["light"], (255, 255, 255), 0.6),
                back=mix(t["light"], t["back"], 0.5))


def pictures(ids, name, t):
    up = name.upper()
    made = {}
    for way in ("left", "right", "top", "bottom"):
        made[f"IDB_OD_FLIP_{way.upper()}_OUT_{up}"] = arrow(t["base"], t["light"], way, False)
        made[f"IDB_OD_FLIP_{way.upper()}_IN_{up}"] = arrow(t["base"], t["light"], way, True)
    c = colours(t)
    made[f"IDB_OD_TAB_BK_{up}"] = tab_background(c["back"], c["sel"], c["border"])
    return made


def sections(ids, name, t):
    up = name.upper()
    c = colours(t)
    lines = ["[ODTabCtrl]", f"ColorBorder={rgb(c['border'])}", f"ColorSelTab={rgb(c['sel'])}",
             f"ColorBackTab={rgb(c['back'])}", f"ColorTabText={t['text']}",
             f"ColorBackTabText={rgb(mix(c['border'], c['back'], 0.3))}",
             f"DefBkImage={ids['IDB_OD_TAB_BK_' + up]}"]
    for way in ("Left", "Right", "Top", "Bottom"):
        for kind in ("Out", "In"):
            lines.append(f"Flip{way}{kind}Image={ids[f'IDB_OD_FLIP_{way.upper()}_{kind.upper()}_{up}']}")
    return lines + [""]
