"""The label's look: its border, gradient and diagonal-striped background picture, and the colours
its text engine shares with the foundation's section."""
from _common import image, mix, rgb

# The label's own colours, distinct per theme (the gallery's test finds them on its page).
COLOURS = {
    "blue": dict(start=(200, 215, 245), end=(120, 160, 230), border=(40, 90, 200)),
    "green": dict(start=(215, 240, 200), end=(150, 210, 120), border=(40, 140, 60)),
}


def stripes(a, b):
    """A 180 x 40 picture of diagonal stripes, a label's size."""
    return 180, 40, lambda x, y: a if ((x + y) // 6) % 2 == 0 else b


def pictures(ids, name, t):
    c = COLOURS[name]
    return {f"IDB_OD_STATIC_BK_{name.upper()}": stripes(c["start"], mix(c["start"], (255, 255, 255), 0.5))}


def sections(ids, name, t):
    c = COLOURS[name]
    return ["[ODStatic]", f"BorderColor={rgb(c['border'])}", "BorderWidth=1", f"BkStartColor={rgb(c['start'])}",
            f"BkEndColor={rgb(c['end'])}", "BkMode=0", "TxtMovStopOnFocus=1",
            f"BkImg={image(ids, 'IDB_OD_STATIC_BK_' + name.upper())}", "NormalCursor=0",
            f"FocusCursor={ids['IDC_OD_ARROW']}", ""]
