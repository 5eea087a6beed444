"""The skinned dialogs' look: a title bar with rounded top corners, caption buttons of four states
(normal, hover, pressed, inactive), a frame with rounded bottom corners, the message icons, and the
sections of the dialog, the message dialog and the wait dialog."""
import math

from _common import KEY, MAGENTA, image, mix, rgb

TITLE = 26
BUTTON = 16
FRAME = 4


def title_part(base, light, part):
    """Two states side by side (active, inactive); start and end round their outer top corner."""
    width = 2 if part == "centre" else 8

    def at(x, y):
        state, fx = divmod(x, width)
        top, bottom = (light, base) if state == 0 else (mix(light, (200, 200, 200), 0.7), mix(base, (160, 160, 160), 0.7))
        colour = mix(top, bottom, y / (TITLE - 1))
        if part != "centre":
            dx = (7 - fx) if part == "start" else fx
            if y < 7 and dx > 0 and math.hypot(dx, 7 - y) > 7.5:
                return MAGENTA
        return colour
    return 2 * width, TITLE, at


def glyph(kind):
    """Whether a pixel of a 16 x 16 button face belongs to its mark."""
    def close(x, y):
        return 4 <= x <= 11 and 4 <= y <= 11 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0)

    def maximise(x, y):
        return 4 <= x <= 11 and 4 <= y <= 11 and (x in (4, 11) or y in (4, 5, 11))

    def minimise(x, y):
        return 4 <= x <= 11 and y in (10, 11)

    def restore(x, y):
        front = 4 <= x <= 9 and 6 <= y <= 11 and (x in (4, 9) or y in (6, 11))
        back = 6 <= x <= 11 and 4 <= y <= 9 and (x == 11 or y == 4) 
        return front or back
    return {"close": close, "max": maximise, "min": minimise, "restore": restore}[kind]


def caption_button(base, light, kind):
    mark = glyph(kind)
    faces = [light, mix(light, (255, 255, 255), 0.5), base, (190, 190, 190)]

    def at(x, y):
        state, fx = divmod(x, BUTTON)
        if fx in (0, BUTTON - 1) or y in (0, BUTTON - 1):
            return mix(base, (0, 0, 0), 0.4)
        if mark(fx, y):
            return (255, 255, 255) if state == 2 else mix(base, (0, 0, 0), 0.5)
        return faces[state]
    return 4 * BUTTON, BUTTON, at


def sysmenu(base):
    """A 16 x 16 diamond, active and inactive side by side, on the key colour."""
    def at(x, y):
        state, fx = divmod(x, 16)
        if abs(fx - 7.5) + abs(y - 7.5) > 6:
            return MAGENTA
        colour = (250, 210, 60) if state == 0 else (200, 200, 200)
        return mix(colour, base, 0.5) if abs(fx - 7.5) + abs(y - 7.5) > 4.5 else colour
    return 32, 16, at


def frame_edge(base, vertical):
    def at(x, y):
        across = x if vertical else y
        return mix(base, (255, 255, 255), 0.4) if across == 1 else base
    return (FRAME, 1, at) if vertical else (1, FRAME, at)


def frame_corner(base, right):
    def at(x, y):
        dx = x if right else FRAME - 1 - x
        if math.hypot(dx, y) > FRAME - 0.5:
            return MAGENTA
        return base
    return FRAME, FRAME, at


def icon(colour, mark):
    """A 32 x 32 round (or, for the warning, triangular) sign with a white mark, on the key colour."""
    def at(x, y):
        if mark == "!":
            inside = y >= 3 and abs(x - 15.5) <= (y - 2) * 0.55 and y <= 29
        else:
            inside = math.hypot(x - 15.5, y - 15.5) <= 14
        if not inside:
            return MAGENTA
        white = False
        if mark == "!":
            white = abs(x - 15.5) <= 1.5 and (10 <= y <= 21 or 24 <= y <= 26)
        elif mark == "i":
            white = abs(x - 15.5) <= 1.5 and (13 <= y <= 24 or 7 <= y <= 9)
        elif mark == "?":
            ring = 4 <= math.hypot(x - 15.5, y - 11.5) <= 6.5 and not (y > 11.5 and x < 15.5)
            white = ring or (abs(x - 15.5) <= 1.5 and (16 <= y <= 19 or 22 <= y <= 24))
        elif mark == "x":
            white = 9 <= x <= 22 and 9 <= y <= 22 and (abs(x - y) <= 1 or abs(x + y - 31) <= 1)
        return (255, 255, 255) if white else colour
    return 32, 32, at


def pictures(ids, name, t):
    up = name.upper()
    base, light = t["base"], t["light"]
    made = {
        f"IDB_OD_DLG_TITLE_START_{up}": title_part(base, light, "start"),
        f"IDB_OD_DLG_TITLE_CENTRE_{up}": title_part(base, light, "centre"),
        f"IDB_OD_DLG_TITLE_END_{up}": title_part(base, light, "end"),
        f"IDB_OD_DLG_SYSMENU_{up}": sysmenu(base),
        f"IDB_OD_DLG_MIN_{up}": caption_button(base, light, "min"),
        f"IDB_OD_DLG_MAX_{up}": caption_button(base, light, "max"),
        f"IDB_OD_DLG_CLOSE_{up}": caption_button(base, light, "close"),
        f"IDB_OD_DLG_RESTORE_{up}": caption_button(base, light, "restore"),
        f"IDB_OD_DLG_EDGE_V_{up}": frame_edge(base, True),
        f"IDB_OD_DLG_EDGE_H_{up}": frame_edge(base, False),
        f"IDB_OD_DLG_CORNER_BL_{up}": frame_corner(base, False),
        f"IDB_OD_DLG_CORNER_BR_{up}": frame_corner(base, True),
    }
    if name == "blue":  # the icons are the same in both themes
        made.update({
            "IDB_OD_ICON_WARNING": icon((230, 170, 20), "!"),
            "IDB_OD_ICON_INFORMATION": icon((40, 100, 210), "i"),
            "IDB_OD_ICON_QUESTION": icon((40, 150, 70), "?"),
            "IDB_OD_ICON_STOP": icon((200, 40, 40), "x"),
        })
    return made


def sections(ids, name, t):
    up = name.upper()
    pic = lambda symbol, rest="": image(ids, f"IDB_OD_DLG_{symbol}_{up}", rest)
    strip = f",{KEY},2,2,1,0"
    button = ",-1,4,4,1,0"
    lines = ["[ODDialog]", "TitleBkMode=1",
             f"TitleStartImg={pic('TITLE_START', strip)}", f"TitleCenterImg={pic('TITLE_CENTRE', ',-1,2,2,1,0')}",
             f"TitleEndImg={pic('TITLE_END', strip)}", f"TitleSyeMenuImg={pic('SYSMENU', strip)}",
             f"TitleMinBtnImg={pic('MIN', button)}", f"TitleMaxBtnImg={pic('MAX', button)}",
             f"TitleExitBtnImg={pic('CLOSE', button)}", f"TitleZoomBtnImg={pic('RESTORE', button)}",
             "TxtMovNormalColor=#255#255#255", f"TitleStartColor={t['grad'][0]}", f"TitleEndColor={t['grad'][1]}",
             "TitleSyeMenuPos=(6,65535)", "TitleMinBtnPos=(2,65535)", "TitleMaxBtnPos=(2,65535)",
             "TitleExitBtnPos=(6,65535)", "TitleTextPos=(6,65535)", "TitleAlign=0",
             "TitleMove=0" if name == "blue" else "TitleMove=-1.5",
             f"BorderColor={rgb(t['base'])}", "ClientBkMode=0",
             f"ClientStartColor={rgb(t['back'])}", f"ClientEndColor={rgb(t['light'])}",
             f"EdgeLeftImg={pic('EDGE_V')}", f"EdgeRightImg={pic('EDGE_V')}",
             f"EdgeTopImg={pic('EDGE_H')}", f"EdgeBottomImg={pic('EDGE_H')}",
             f"EdgeLeftBottomImg={pic('CORNER_BL', f',{KEY}')}", f"EdgeRightBottomImg={pic('CORNER_BR', f',{KEY}')}", ""]
    icons = {"MB_ICONWARNING": "WARNING", "MB_ICONINFORMATION": "INFORMATION", "MB_ICONQUESTION": "QUESTION",
             "MB_ICONSTOP": "STOP"}
    lines += ["[ODMsgDlg]", f"ImageID={ids['IDC_OD_DLG_IMAGE']}", f"TextID={ids['IDC_OD_DLG_TEXT']}",
              f"DialogID={ids['IDD_OD_MESSAGE']}"]
    lines += [f"{key}={image(ids, 'IDB_OD_ICON_' + symbol, f',{KEY}')}" for key, symbol in icons.items()]
    if name == "green":  # the second theme names its own buttons for two of the groups
        lines += ["MB_OKCANCEL= Fine , Not now", "MB_YESNO=  Sure,No way ,Later "]
    lines += [""]
    lines += ["[ODWaitDlg]", f"ImageID={ids['IDC_OD_DLG_IMAGE']}", f"TextID={ids['IDC_OD_DLG_TEXT']}",
              f"DialogID={ids['IDD_OD_WAIT']}", "BtnID=2", f"ProgressID={ids['IDC_OD_DLG_PROGRESS']}",
              f"Image={image(ids, 'IDB_OD_SPINNER_' + up, f',{KEY},8,1,8,120')}",
              "Mode=2" if name == "blue" else "Mode=0", ""]
    return lines
