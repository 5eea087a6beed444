"""The menu window's look: a frame of edges and corners in the theme's colour, an item icon, its
"ODMenu" section, and what the gallery's "menus" page reads."""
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


def pictures(ids, name, t):
    up = name.upper()
    return {f"IDB_OD_MENU_EDGE_V_{up}": edge(t["base"], True), f"IDB_OD_MENU_EDGE_H_{up}": edge(t["base"], False),
            f"IDB_OD_MENU_CORNER_{up}": corner(t["base"]), "IDB_OD_MENU_ICON": icon()}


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
            "; The gallery's \"menus\" page: its band's gradient and the item icon.", "[ODGalleryMenus]",
            f"BandBegin={g[0]}", f"BandEnd={g[1]}", f"Icon={image(ids, 'IDB_OD_MENU_ICON', f',{KEY}')}", ""]
