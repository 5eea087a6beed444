"""The edit's look: a background tile and a password picture per theme, and its "ODEdit" section."""
from _common import KEY, MAGENTA, image, mix, rgb


BACK_FRAMES = 4  # the stripes move two pixels a frame, and after four frames are where they began
PWD_SIZES = (3, 2, 1, 2)  # the diamond's reach in each frame: it pulses
PWD_FRAMES = len(PWD_SIZES)


def back(a, b):
    """Four 8 x 8 tiles of soft diagonal stripes side by side, each moved on by two pixels."""
    return 8 * BACK_FRAMES, 8, lambda x, y: a if (x % 8 + y + 2 * (x // 8)) % 8 < 5 else b


def password(colour):
    """Four 7 x 7 diamonds on the key colour, drawn for each hidden byte: whole, shrinking, growing."""
    return 7 * PWD_FRAMES, 7, lambda x, y: colour if abs(x % 7 - 3) + abs(y - 3) <= PWD_SIZES[x // 7] else MAGENTA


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
            "UsePwdImg=0", "BkMode=0", "PwdChar=*",
            f"BkImg={image(ids, 'IDB_OD_EDIT_BACK_' + up, f',-1,{BACK_FRAMES},1,{BACK_FRAMES},150')}",
            f"PwdImg={image(ids, 'IDB_OD_EDIT_PWD_' + up, f',{KEY},{PWD_FRAMES},1,{PWD_FRAMES},250')}", ""]
