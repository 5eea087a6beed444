"""The header's look: a background picture as high as the gallery's headers (a vertical gradient
with a dark bottom line), a narrow left shadow on the key colour, and the section "ODHeaderCtrl"."""
from _common import MAGENTA, mix, rgb

HEIGHT = 24


def background(top, bottom):
    def at(x, y):
        if y == HEIGHT - 1:
            return mix(bottom, (0, 0, 0), 0.4)
        return mix(top, bottom, y / (HEIGHT - 2))
    return 8, HEIGHT, at


def shadow(colour):
    """Four columns darkening towards the left edge; the corner pixel is the key."""
    def at(x, y):
        if x == 0 and y == 0:
            return MAGENTA
        return mix(colour, (0, 0, 0), 0.15 * (4 - x))
    return 4, HEIGHT, at


def pictures(ids, name, t):
    up = name.upper()
    return {
        f"IDB_OD_HEADER_BACK_{up}": background(t["light"], t["base"]),
        f"IDB_OD_HEADER_SHADOW_{up}": shadow(t["base"]),
    }


def sections(ids, name, t):
    up = name.upper()
    return ["[ODHeaderCtrl]",
            "ColorText=%s" % rgb((255, 255, 255)),
            "ColorDividerDark=%s" % rgb(mix(t["base"], (0, 0, 0), 0.5)),
            "ColorDividerLight=%s" % rgb(t["light"]),
            f"HeaderImageID={ids['IDB_OD_HEADER_BACK_' + up]}",
            f"LeftShadowImageID={ids['IDB_OD_HEADER_SHADOW_' + up]}", ""]
