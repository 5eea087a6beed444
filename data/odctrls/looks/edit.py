"""The edit's look: a background tile and a password picture per theme, and its "ODEdit" section."""
from _common import KEY, MAGENTA, image, mix, rgb


def back(a, b):
    """An 8 x 8 tile of soft diagonal stripes."""
    return 8, 8, lambda x, y: a if (x + y) % 8 < 5 else b


def password(colour):
    """A 7 x 7 diamond on the key colour, drawn for each hidden byte."""
    return 7, 7, lambda x, y: colour if abs(x - 3) + abs(y - 3) <= 3 else MAGENTA


def pictures(ids, name, t):
    up = name.upper()
    return {f"IDB_OD_EDIT_BACK_{up}": back(mix(t["back"], (255, 255, 255), 0.6), t["back2"]),
            f"IDB_OD_EDIT_PWD_{up}": password(t["base"])}


def sections(ids, name, t):
    up = name.upper()
    g = t["grad"]
    return ["[ODEdit]", f"TextColor={t['text']}", "DisableTextColor=#128#128#128",
            f"BkgndColor={rgb(mix(t['back'], (255, 255, 255), 0.7))}", f"DisableBkgndColor={rgb(t['back2'])}",
            "SelTextColor=#255#255#255", f"SelBkgndColor={rgb(t['base'])}", f"BorderColor={g[0]}", "BorderWidth=1",
            "UsePwdImg=0", "BkMode=0", "PwdChar=*", f"BkImg={image(ids, 'IDB_OD_EDIT_BACK_' + up)}",
            f"PwdImg={image(ids, 'IDB_OD_EDIT_PWD_' + up, f',{KEY}')}", ""]
