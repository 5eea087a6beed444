"""The menu window's look: a frame of edges and corners in the theme's colour, an item icon, a strip
of item icons for an image list, a background tile, its "ODMenu" section, and what the gallery's
"menus" page reads."""
from _common import KEY, MAGENTA, image, mix, rgb


def edge(colour, vertical):
    """3 pixels across (dark outside, light inside), 4 long."""
    shades = (mix(colour, (0, 0, 0), 0.3), colour, mix(colour, (255, 255, 255), 0.5))
    if vertical:
        return 3, 4, lambda x, y: shades[x if x < 3 else 2]
    return 4, 3, lambda x, y: shades[y if y < 3 else 2]


def corner(colour):
    return 3, 3, lambda x, y: mix(colour, (0, 0, 0), 0.3)


def icon():
    """A 12 x 12 piece of the game: a round token on the key colour."""
    def at(x, y):
        d = (x - 5.5) ** 2 + (y - 5.5) ** 2
        if d > 30:
            return MAGENTA
        return (200, 40, 40) if d > 12 else (250, 210, 120)
    return 12, 12, at


def icons():
    """Three 12 x 12 pieces side by side on the key colour: a square, a diamond, a flag."""
    def at(x, y):
        piece, x = divmod(x, 12)
        if piece == 0:
            inside = 2 <= x <= 9 and 2 <= y <= 9
            return (40, 120, 40) if inside else MAGENTA
        if piece == 1:
            return (30, 60, 200) if abs(x - 5.5) + abs(y - 5.5) <= 5 else MAGENTA
        if x == 2 and 1 <= y <= 10:
            return (60, 60, 60)
        return (220, 40, 40) if 3 <= x <= 9 and 1 <= y <= 5 else MAGENTA
    return 36, 12, at


def weave(t):
    return mix(t["light"], t["back"], 0.5)


def back(t):
    """A 16 x 16 tile of a diagonal weave in the theme's light colour on the key colour, so that the
    menu's image and text areas show between its threads."""
    return 16, 16, lambda x, y: weave(t) if (x + y) % 8 == 0 or (x - y) % 16 == 0 else MAGENTA


def pictures(ids, name, t):
    up = name.upper()
    return {f"IDB_OD_MENU_EDGE_V_{up}": edge(t["base"], True), f"IDB_OD_MENU_EDGE_H_{up}": edge(t["base"], False),
            f"IDB_OD_MENU_CORNER_{up}": corner(t["base"]), "IDB_OD_MENU_ICON": icon(),
            "IDB_OD_MENU_ICONS": icons(), f"IDB_OD_MENU_BACK_{up}": back(t)}


def sections(ids, name, t):
    up = name.upper()
    g = t["grad"]
    v, h, c = (image(ids, f"IDB_OD_MENU_{part}_{up}") for part in ("EDGE_V", "EDGE_H", "CORNER"))
    back = mix(t["back"], (255, 255, 255), 0.4)
    return ["[ODMenu]", f"EdgeLeftImg={v}", f"EdgeRightImg={v}", f"EdgeTopImg={h}", f"EdgeBottomImg={h}",
            f"EdgeLeftTopImg={c}", f"EdgeRightTopImg={c}", f"EdgeLeftBottomImg={c}", f"EdgeRightBottomImg={c}",
            f"ColumnColor={g[0]}", f"TextBkColor={rgb(back)}", f"ImageBkColor={rgb(t['back2'])}",
            "SepHiLightColor=#255#255#255", f"SepShadowColor={t['shadow']}",
            "; Items leave their background unpainted, so the image and text areas show through.",
            "ItemBkNormalColor=-1",
            f"ItemBkMoveColor={rgb(t['base'])}", f"ItemEdgeMoveColor={rgb(mix(t['base'], (0, 0, 0), 0.3))}",
            f"ItemTextNormalColor={t['text']}", "ItemTextDisableColor=#150#150#150", "",
            "; The gallery's \"menus\" page: its band's gradient, the item icon, the strip of icons of",
            "; its image list (pictures 12 wide, on the key colour) and the menu's background tile.",
            "[ODGalleryMenus]", f"BandBegin={g[0]}", f"BandEnd={g[1]}",
            f"Icon={image(ids, 'IDB_OD_MENU_ICON', f',{KEY}')}", f"IconList={ids['IDB_OD_MENU_ICONS']}",
            f"Background={image(ids, f'IDB_OD_MENU_BACK_{up}', f',{KEY}')}", ""]
