"""The foundation's look: the pictures the gallery's first page draws (button states, spinner,
border corners and edges, tile), and the sections of the non-client manager, the tooltip, the
moving text and that page."""
import math

from _common import KEY, MAGENTA, image, mix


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


def sections(ids, name, t):
    up = name.upper()
    g = t["grad"]
    lines = ["[ODNcMgrWnd]", "ColorBorder=%s" % g[0], ""]
    lines += ["[ODToolTip]", f"ColorFg={t['text']}", f"ColorBkBegin={g[2]}", f"ColorBkMid={g[1]}",
              f"ColorBkEnd={g[1]}", f"ColorLink={g[0]}", "ColorVisited=#128#0#128", "ColorHover=#255#0#0",
              f"ColorShadow={t['shadow']}", f"ColorBorder={g[0]}", ""]
    lines += ["[ODTxtMov]", f"TxtMovNormalColor={t['text']}", f"TxtMovFocusColor={g[0]}",
              f"TxtMovLinkerColor={g[0]}", "TxtMovLinkerFocusColor=#255#0#0", "TxtMovVisitedColor=#128#0#128", ""]
    lines += ["; What the gallery shows under this theme.", "[ODGallery]",
              "Background=#%d#%d#%d" % t["back"],
              f"Button={image(ids, 'IDB_OD_BUTTON_' + up, ',-1,4,4,1,0')}",
              f"Spinner={image(ids, 'IDB_OD_SPINNER_' + up, f',{KEY},8,1,8,120')}",
              f"Tile={image(ids, 'IDB_OD_TILE_' + up)}",
              f"CornerTopLeft={image(ids, 'IDB_OD_CORNER_TL_' + up, f',{KEY}')}",
              f"CornerTopRight={image(ids, 'IDB_OD_CORNER_TR_' + up, f',{KEY}')}",
              f"CornerBottomLeft={image(ids, 'IDB_OD_CORNER_BL_' + up, f',{KEY}')}",
              f"CornerBottomRight={image(ids, 'IDB_OD_CORNER_BR_' + up, f',{KEY}')}",
              f"EdgeVertical={image(ids, 'IDB_OD_EDGE_V_' + up)}",
              f"EdgeHorizontal={image(ids, 'IDB_OD_EDGE_H_' + up)}",
              f"NcBackground={ids['IDB_OD_TILE_' + up]}",
              f"GradientBegin={g[0]}", f"GradientMiddle={g[1]}", f"GradientEnd={g[2]}", ""]
    return lines
