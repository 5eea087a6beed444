"""The combos' look: the drop button's pictures (a raised face with a down arrow, and the same
pressed) of each theme, and the "ODComboBox" section both combos read."""
from _common import mix, rgb

SIZE = 20  # the button's default width and the edit's default height


def drop(base, light, pressed):
    """A SIZE x SIZE face with a one-pixel bevel and a white arrow pointing down, darker when
    pressed."""
    dark = mix(base, (0, 0, 0), 0.45)
    face = mix(base, (0, 0, 0), 0.2) if pressed else base
    top, bottom = (dark, light) if pressed else (light, dark)

    def at(x, y):
        if x == 0 or y == 0:
            return top
        if x == SIZE - 1 or y == SIZE - 1:
            return bottom
        shift = 1 if pressed else 0
        u, v = x - shift, y - shift
        if 8 <= v <= 12 and abs(u - 9.5) <= 12 - v + 0.5:
            return (255, 255, 255)
        return face
    return SIZE, SIZE, at


def pictures(ids, name, t):
    up = name.upper()
    return {f"IDB_OD_COMBO_DROP_OUT_{up}": drop(t["base"], t["light"], False),
            f"IDB_OD_COMBO_DROP_IN_{up}": drop(t["base"], t["light"], True)}


def sections(ids, name, t):
    up = name.upper()
    return ["[ODComboBox]", f"ColorBk={rgb(mix(t['back'], (255, 255, 255), 0.5))}",
            f"ImageDropBtnIn={ids['IDB_OD_COMBO_DROP_IN_' + up]}",
            f"ImageDropBtnOut={ids['IDB_OD_COMBO_DROP_OUT_' + up]}", ""]
