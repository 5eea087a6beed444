"""The list control's look: its twelve colours from the theme's, and a soft shade along the top of
the item area (keyed: its lower rows fade out into the key colour), in the section "ODListCtrl"."""
from _common import MAGENTA, mix, rgb

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
SHADE = 4  # rows of the top shade


def top_shade(base):
    """Every other row of the shade in the key colour, thinning out downwards."""
    def at(x, y):
        if y >= 1 and (x + y) % (y + 1):
            return MAGENTA
        return mix(base, WHITE, 0.25 * y)
    return 8, SHADE, at


def pictures(ids, name, t):
    return {f"IDB_OD_LIST_TOP_{name.upper()}": top_shade(t["base"])}


def sections(ids, name, t):
    base, light, back = t["base"], t["light"], t["back"]
    text = mix(base, BLACK, 0.7)
    colours = [
        ("ColorBackground", mix(back, WHITE, 0.5)),
        ("ColorBkSelected", base),
        ("ColorBkSelectedNoFocus", mix(light, back, 0.3)),
        ("ColorText", text),
        ("ColorTextSelected", WHITE),
        ("ColorTextSelectedNoFocus", text),
        ("ColorGrid", mix(light, back, 0.5)),
        ("Color3DFace", mix(back, BLACK, 0.08)),
        ("Color3DLight", mix(light, WHITE, 0.5)),
        ("Color3DShadow", mix(base, BLACK, 0.2)),
        ("Color3DHilight", WHITE),
        ("Color3DDarkShadow", mix(base, BLACK, 0.6)),
    ]
    lines = ["[ODListCtrl]"] + [f"{key}={rgb(colour)}" for key, colour in colours]
    lines += [f"TopImageID={ids['IDB_OD_LIST_TOP_' + name.upper()]}", ""]
    return lines
