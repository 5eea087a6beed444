"""The progress bar's look: its colours, a marker and a growing picture for the picture looks, and
a two-state block (normal, lit) for the block look's picture mode."""
from _common import image, mix, rgb

# The bar's own colours, distinct per theme (the gallery's test finds them on its page).
COLOURS = {
    "blue": dict(start=(30, 80, 190), end=(110, 180, 250), back=(245, 248, 255), text=(10, 30, 80),
                 on=(255, 255, 255), edge=(40, 70, 140), face=(200, 215, 240), lit=(90, 150, 240)),
    "green": dict(start=(40, 150, 70), end=(180, 230, 110), back=(248, 255, 242), text=(20, 70, 20),
                  on=(255, 255, 230), edge=(40, 100, 50), face=(215, 235, 200), lit=(110, 200, 90)),
}


def marker(c):
    """An 8 x 14 marker: a rounded bar in the bar's colours."""
    def at(x, y):
        if x in (0, 7) or y in (0, 13):
            return c["edge"]
        return mix(c["end"], c["start"], y / 13)
    return 8, 14, at


def grow(c):
    """A 100 x 16 picture that the bar reveals as it grows: stripes across its gradient."""
    def at(x, y):
        base = mix(c["start"], c["end"], x / 99)
        return mix(base, (255, 255, 255), 0.35) if (x // 5) % 2 else base
    return 100, 16, at


def block(c):
    """Two 8 x 14 blocks side by side: normal and lit."""
    def at(x, y):
        state, fx = divmod(x, 8)
        if fx in (0, 7) or y in (0, 13):
            return c["edge"]
        return c["lit"] if state else c["face"]
    return 16, 14, at


def pictures(ids, name, t):
    c, up = COLOURS[name], name.upper()
    return {f"IDB_OD_PROGRESS_MARK_{up}": marker(c), f"IDB_OD_PROGRESS_GROW_{up}": grow(c),
            f"IDB_OD_PROGRESS_BLOCK_{up}": block(c)}


def sections(ids, name, t):
    c, up = COLOURS[name], name.upper()
    return ["[ODProgress]", f"BkgndColor={rgb(c['back'])}", f"TextColor={rgb(c['text'])}",
            f"TextOnBarColor={rgb(c['on'])}", f"BarStartColor={rgb(c['start'])}", f"BarEndColor={rgb(c['end'])}",
            "BkMode=0", "PrgMode=0", f"BorderColor={rgb(c['edge'])}", "BorderWidth=1",
            f"BarImg={image(ids, 'IDB_OD_PROGRESS_MARK_' + up)}", f"GrowImg={image(ids, 'IDB_OD_PROGRESS_GROW_' + up)}",
            f"BlockEdgeColor={rgb(c['edge'])}", f"BlockFaceColor={rgb(c['face'])}",
            f"BlockEdgeHIColor={rgb(c['edge'])}", f"BlockFaceHIColor={rgb(c['lit'])}", "BlockFill=1",
            "BlockCount=20", "BlockSmooth=5", "BlockSpace=2", "BlockMode=0",
            f"BlockImg={image(ids, 'IDB_OD_PROGRESS_BLOCK_' + up, ',-1,2,2,1,0')}", ""]
