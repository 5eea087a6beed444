"""The scrolling controls' look: the scroll-bar skin of each theme (arrows, tracks, thumb pieces and
size boxes in three states), and the sections of the scroll container, the scroll bar and the list
box."""

from _common import mix, rgb

SIZE = 14  # every piece of the skin is a SIZE x SIZE cell: arrow length and thickness, thumb ends

WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def arrow(x, y, direction):
    """Whether (x, y) of a cell lies in a triangle pointing up, down, left or right."""
    c = (SIZE - 1) / 2
    along, across = {"up": (y, x), "down": (SIZE - 1 - y, x), "left": (x, y), "right": (SIZE - 1 - x, y)}[direction]
    return 3 <= along <= SIZE - 5 and abs(across - c) <= along - 3


def skin(t):
    """One column per state (normal, hot, pressed); rows from the top: the vertical bar's up and
    down arrows, the horizontal bar's left and right arrows, the vertical and horizontal tracks,
    the vertical thumb's top end, middle and bottom end, the horizontal thumb's left end, middle
    and right end, and the size boxes (right-hand, then left-hand)."""
    base, light, back = t["base"], t["light"], t["back"]
    faces = [mix(light, WHITE, 0.4), light, base]
    thumbs = [base, mix(base, WHITE, 0.3), mix(base, BLACK, 0.3)]
    tracks = [mix(back, base, 0.12), mix(back, base, 0.2), mix(back, base, 0.45)]
    directions = ["up", "down", "left", "right"]

    def thumb(fx, fy, state, row):
        vertical = row < 9
        piece = (row - 6) % 3  # near end, middle, far end
        along, across = (fy, fx) if vertical else (fx, fy)
        edge = mix(thumbs[state], BLACK, 0.35)
        if across in (0, SIZE - 1) or (piece == 0 and along == 0) or (piece == 2 and along == SIZE - 1):
            return edge
        if piece == 1 and along % 4 == 1 and 3 <= across <= SIZE - 4:
            return mix(thumbs[state], WHITE, 0.5)  # grip lines
        return thumbs[state]

    def at(x, y):
        state, fx = divmod(x, SIZE)
        row, fy = divmod(y, SIZE)
        if row < 4:
            if fx in (0, SIZE - 1) or fy in (0, SIZE - 1):
                return mix(faces[state], BLACK, 0.25)
            ink = WHITE if state == 2 else mix(base, BLACK, 0.2)
            return ink if arrow(fx, fy, directions[row]) else faces[state]
        if row < 6:
            return tracks[state]
        if row < 12:
            return thumb(fx, fy, state, row)
        return mix(back, base, 0.3) if state < 2 else (0, 0, 0)

    return 3 * SIZE, 13 * SIZE, at


def pictures(ids, name, t):
    return {f"IDB_OD_SCROLL_{name.upper()}": skin(t)}


def sections(ids, name, t):
    base, light, back = t["base"], t["light"], t["back"]
    return [
        "[SBContainer]", f"ScrollSize={SIZE}", f"ScrollImageID={ids['IDB_OD_SCROLL_' + name.upper()]}",
        "MinSliderSize=12", "",
        "[ODListBox]", f"ColorNormalBk={rgb(mix(back, WHITE, 0.6))}", f"ColorSelBk={rgb(base)}",
        f"ColorNormalText={t['text']}", f"ColorSelText={rgb(WHITE)}", f"ColorHotText={rgb(light)}", "",
    ]
