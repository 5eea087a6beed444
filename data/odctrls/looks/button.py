"""The button's look: the check box and radio button marks of each theme (13 x 13, the radio's on
the key colour), a face picture on black for the gallery's image buttons, and the "ODButton" section with
the colours of every state."""
import math

from _common import KEY, MAGENTA, mix, rgb


def box(frame, fill, tick):
    """A square mark with a one-pixel frame and clipped corners on the key colour; `tick` draws a
    check in the frame's colour."""
    def at(x, y):
        if x in (0, 12) and y in (0, 12):
            return MAGENTA
        if x in (0, 12) or y in (0, 12):
            return frame
        if tick and ((3 <= x <= 5 and y == x + 3) or (5 <= x <= 9 and y == 13 - x) or
                     (3 <= x <= 5 and y == x + 2) or (5 <= x <= 9 and y == 12 - x)):
            return frame
        return fill
    return 13, 13, at


def circle(frame, fill, dot):
    """A round mark on the key colour; `dot` fills its middle in the frame's colour."""
    def at(x, y):
        r = math.hypot(x - 6, y - 6)
        if r > 6.4:
            return MAGENTA
        if r > 5.2:
            return frame
        return frame if dot and r <= 2.6 else fill
    return 13, 13, at


def face(x, y):
    """A 32 x 32 picture: a diamond of warm colours on black, the colour a button keys and shapes
    itself by unless told otherwise."""
    d = abs(x - 15.5) + abs(y - 15.5)
    if d > 15:
        return (0, 0, 0)
    return mix((250, 200, 40), (200, 60, 20), d / 15)


def pictures(ids, name, t):
    up = name.upper()
    white = (255, 255, 255)
    return {
        f"IDB_OD_BTN_CHECKED_{up}": box(t["base"], white, True),
        f"IDB_OD_BTN_UNCHECKED_{up}": box(t["base"], white, False),
        f"IDB_OD_BTN_RADIOED_{up}": circle(t["base"], white, True),
        f"IDB_OD_BTN_UNRADIOED_{up}": circle(t["base"], white, False),
        "IDB_OD_BTN_FACE": (32, 32, face),
    }


def sections(ids, name, t):
    up = name.upper()
    base, light, back, back2 = t["base"], t["light"], t["back"], t["back2"]
    lines = ["[ODButton]",
             f"ColorBkIn={rgb(light)}", f"ColorFgIn={rgb(mix(base, (0, 0, 0), 0.5))}",
             f"ColorBkOut={rgb(back2)}", f"ColorFgOut={t['text']}",
             f"ColorBkFocus={rgb(mix(back2, light, 0.5))}", f"ColorFgFocus={rgb(base)}",
             f"ColorSolidBorder={rgb(base)}",
             "Color3DTopLeft=#255#255#255", f"Color3DBottomRight={rgb(mix(base, (0, 0, 0), 0.3))}",
             f"ColorCheckFgIn={rgb(base)}", f"ColorCheckFgOut={t['text']}", f"ColorCheckFgFocus={rgb(base)}",
             f"ColorRadioFgIn={rgb(base)}", f"ColorRadioFgOut={t['text']}", f"ColorRadioFgFocus={rgb(base)}",
             f"ImageBtnChecked={ids['IDB_OD_BTN_CHECKED_' + up]}",
             f"ImageBtnUnchecked={ids['IDB_OD_BTN_UNCHECKED_' + up]}",
             f"TransBtnChecked={KEY}", f"TransBtnUnchecked={KEY}",
             f"TransBtnRadioed={KEY}", f"TransBtnUnradioed={KEY}",
             f"ImageBtnRadioed={ids['IDB_OD_BTN_RADIOED_' + up]}",
             f"ImageBtnUnradioed={ids['IDB_OD_BTN_UNRADIOED_' + up]}",
             "SetSizeToContent=0", "DefaultMakeIrregular=0", ""]
    lines += ["[ODGalleryButtons]", f"Face={ids['IDB_OD_BTN_FACE']}", "FaceKey=0", ""]
    return lines
