#!/usr/bin/env python3
"""Writes the scene look: a layout whose "game" area shows a scene of ours, for the framework's game
area, beside the game's own layout.

    make_scene.py [output folder]     (default: the folder of this script)

It writes skin/Tarvo/scene/tarvo_bk.bgd (the layout with its [scene] and layer sections, in the
classic look's frame, whose pictures the build copies), skin/Tarvo/scene/version.ini, the skin list
skin/GameClientSkin.ini that names it, and pack/: the scene's pictures (24-bit PNG keyed on magenta,
8-bit-grey channel pictures) and its effect files, which the build packs into scene.dud in the
install folder. The scene uses every item kind, anchor letter and layer style.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "look"))
import make_look as look  # noqa: E402  (the drawing primitives and the classic look's layout)
from make_look import KEY, Pic, disc, fill, polygon, ring, rrect, star, write_png  # noqa: E402

GOLD, RUBY, JADE, SKY, SNOW = (236, 196, 84), (200, 40, 60), (40, 170, 110), (90, 160, 230), (250, 250, 250)


def keyed_shape(w, h, shape, colour):
    pic = Pic(w, h)
    fill(pic, shape, colour)
    # Edges were blended with magenta: the keyed blit would show a pink fringe, so they go whole.
    for y in range(h):
        for x in range(w):
            c = pic.get(x, y)
            if c != KEY and abs(c[0] - 255) + c[1] + abs(c[2] - 255) < 200:
                pic.put(x, y, KEY)
    return pic


def grey_shape(w, h, shape):
    pic = Pic(w, h, (0, 0, 0))
    fill(pic, shape, (255, 255, 255))
    return pic


def corner():
    return keyed_shape(32, 32, lambda x, y: (x < 6 or y < 6) and x + y < 40, GOLD)


def emblem():
    pic = Pic(96, 96, (30, 80, 60))
    fill(pic, ring(48, 48, 40, 46), GOLD)
    fill(pic, star(48, 50, 34, 14), RUBY)
    return pic


def halo():
    """On black, which adds nothing: a soft gold disc for the additive blit."""
    pic = Pic(32, 32, (0, 0, 0))
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if d < 15:
                pic.put(x, y, look.mix((0, 0, 0), (180, 140, 40), 1 - d / 15))
    return pic


def plaque():
    """A solid plaque with no key colour, for the blended blit."""
    pic = Pic(64, 16, GOLD)
    fill(pic, rrect(3, 3, 61, 13, 3), (120, 90, 30))
    return pic


def emblem_channel():
    return grey_shape(96, 96, disc(48, 48, 46))


def button_strip():
    """Four frames of 64 x 28: normal, hover, pressed, disabled."""
    pic = Pic(256, 28)
    faces = [(70, 120, 190), (100, 160, 230), (40, 80, 140), (140, 140, 140)]
    for i, face in enumerate(faces):
        fill(pic, rrect(i * 64 + 1, 1, i * 64 + 63, 27, 8), face)
        fill(pic, polygon([(i * 64 + 26, 8), (i * 64 + 26, 20), (i * 64 + 40, 14)]), SNOW)
    return pic


def button_mask():
    return grey_shape(256, 28, lambda x, y: rrect((int(x) // 64) * 64 + 1, 1, (int(x) // 64) * 64 + 63, 27, 8)(x, y))


def glow_frames():
    """Two frames side by side, 40 x 40 each: a ring growing."""
    pic = Pic(80, 40)
    fill(pic, ring(20, 20, 12, 16), GOLD)
    fill(pic, ring(60, 20, 15, 19), GOLD)
    return pic


def spark_sheet():
    """A sheet of 4 x 1 cells of 24 x 24: a star turning."""
    pic = Pic(96, 24)
    for i in range(4):
        fill(pic, star(i * 24 + 12, 12, 11, 4, turn=-math.pi / 2 + i * math.pi / 10), SKY)
    return pic


def star_picture(colour):
    return keyed_shape(32, 32, star(16, 17, 15, 6), colour)


def comet():
    pic = Pic(36, 20)
    fill(pic, disc(28, 10, 7), SNOW)
    fill(pic, polygon([(0, 9), (24, 5), (24, 15), (0, 11)]), SKY)
    return pic


def comet_channel():
    return grey_shape(36, 20, lambda x, y: disc(28, 10, 8)(x, y) or polygon([(0, 9), (24, 4), (24, 16), (0, 11)])(x, y))


def flag():
    pic = Pic(40, 30)
    fill(pic, lambda x, y: x < 3, (120, 90, 40))
    fill(pic, lambda x, y: 3 <= x < 38 and y < 20, RUBY)
    return pic


PICTURES = {
    "corner.png": corner, "halo.png": halo, "plaque.png": plaque, "emblem.png": emblem, "emblem_chn.png": emblem_channel, "btn_deal.png": button_strip, "btn_mask.png": button_mask,
    "glow.png": glow_frames, "spark.png": spark_sheet, "star_gold.png": lambda: star_picture(GOLD),
    "star_jade.png": lambda: star_picture(JADE), "comet.png": comet, "comet_chn.png": comet_channel,
    "flag.png": flag,
}

# Effect files: a pulsing ring cut from its strip by rectangles, a turning star from a sheet of
# cells, two twinkling stars (keyed with level, additive), and a comet on a path through a channel.
EFFECTS = {
    "glow.eff": """[generic]
effectcount=1
[effect1]
framecount=2
basept=-20,-20
updateframe=0,3
alpha=12,60,255
pic1=glow.png,r(0,0,40,40)
draw1=0,0,200,2
pic2=glow.png,r(40,0,80,40)
draw2=0,0,200,2
""",
    "spark.eff": """[generic]
effectcount=1
[effect1]
framecount=4
basept=-12,-12
picinfo=24,24,1
pic1=spark.png,a1
draw1=0,0,90,1
pic2=spark.png,a2
draw2=0,0,90,1
pic3=spark.png,a3
draw3=0,0,90,1
pic4=spark.png,a4
draw4=0,0,90,1
""",
    "star.eff": """[generic]
effectcount=2
[effect1]
framecount=2
basept=-16,-16
updateframe=1,3
alpha=8,40,255
pathlen=3
path=(0,0,400)(0,-12,400)(0,0,0)
pic1=star_gold.png
draw1=0,0,300,2
pic2=star_jade.png
draw2=0,0,300,2
[effect2]
framecount=1
basept=8,-24
pic1=star_gold.png
draw1=0,0,500,3
""",
    "comet.eff": """[generic]
effectcount=1
[effect1]
framecount=1
basept=0,-10
updateframe=1,0
pathlen=4
path=(0,0,1500)(260,-60,1500)(520,0,1500)(260,60,1500)
pic1=comet.png
draw1=0,0,100,0
channel1=comet_chn.png
""",
}

# Seats: bottom, left, top and right of the table.
SEATS = [("B", 0, -110), ("L", 110, 0), ("T", 0, 110), ("R", -110, 0)]
BALLOONS = [(2, 50, -40, 20, -20), (0, 60, -70, 40, -40), (0, 50, 30, 20, 20), (1, -50, -70, -40, -40)]


def scene_sections():
    lines = [
        "[scene]",
        "avatasize=80,100,20",
        "nameformat=%n\\n(%s)",
        "namesize=120,36,centre",
        "textfont=宋体,-12,B",
        "namecolor=255,236,160",
        "avataStretch=0",
        f"avatacnt={len(SEATS)}",
    ]
    for i, (anchor, x, y) in enumerate(SEATS, 1):
        tail, x1, y1, x2, y2 = BALLOONS[i - 1]
        lines += [f"avata_{i}={anchor},{x},{y}", f"name_{i}=A{i},0,56",
                  f"balloon_{i}=A{i},{tail},{x1},{y1},{x2},{y2}"]
    layers = [
        ("Background", [
            ("P,LT,6,6,corner.png", "", "1,corner_lt"),
            ("P,RT,-38,6,corner.png", "3,160", "1,corner_rt"),
            ("P,LB,6,-38,corner.png", "3,200", "1,corner_lb"),
            ("P,RB,-38,-38,halo.png", "4,255", "1,halo_rb"),
            ("P,C,-48,-48,emblem.png", "0,0,emblem_chn.png", "1,emblem"),
            ("P,L,6,-15,flag.png", "1", "1,flag_l"),
        ]),
        ("Avatars", []),
        ("Names", []),
        ("Objects", [
            ("B,RB,-80,-40,btn_deal.png", "", "1,deal", "发牌", ""),
            ("B,LT,44,8,btn_deal.png", "64,1,3,btn_mask.png,btn_deal.png", "1,deal_mask", "再来", "再来一局"),
            ("E,A1,0,-64,glow.eff", "", "1,gang"),
            ("E,N2,0,24,spark.eff", "", "1,ren_2"),
            ("E,T,0,60,star.eff", "", "1,star"),
        ]),
        ("Effects", [
            ("E,L,20,0,comet.eff", "", "1,comet"),
            ("P,R,-46,-60,flag.png", "3,180", "1,flag_r"),
            ("P,T,-32,8,plaque.png", "2,200", "1,plaque_t"),
            ("E,N4,0,24,spark.eff", "", "1,spark_4"),
            ("E,A3,0,-64,glow.eff", "", "1,glow_3"),
            ("E,N1,-70,8,spark.eff", "", "1,spark_1"),
            ("E,B,0,-30,spark.eff", "", "1,spark_b"),
        ]),
        ("AN", []),  # after the overlays: never drawn
        ("M", []),
    ]
    lines.append(f"laycnt={len(layers)}")
    for j, (style, items) in enumerate(layers, 1):
        lines += ["", f"[lay_{j}]", f"style={style}"]
        if not items:
            continue
        lines.append(f"itemcnt={len(items)}")
        for i, item in enumerate(items, 1):
            lines += [f"item_{i}={item[0]}", f"item_draw_{i}={item[1]}", f"item_name_{i}={item[2]}"]
            if len(item) > 3:
                lines += [f"item_tip_{i}={item[3]}", f"item_othertip_{i}={item[4]}"]
    return lines


def layout():
    """The classic look's layout with the game area named "game" and the scene's sections."""
    text = look.layout(look.PALETTES["classic"]).decode("gbk")
    text = text.replace("neverclose=tarvo_bk.dud\r\n", "neverclose=tarvo_bk.dud\r\nscene=scene.dud\r\n", 1)
    text = text.replace("left=area_game\r\n", "left=gametool\r\n", 1)
    # The scene over the platform's tool pane.
    text = text.replace(
        "[area_game]\r\nframe=w\r\nname=_area_game\r\n",
        "[gametool]\r\nframe=tb\r\nname=gametool\r\nleft=game\r\nright=tool\r\ndefsize=8:1\r\n"
        "minsize=300,40\r\n\r\n[tool]\r\nframe=w\r\nname=_tool\r\n\r\n[game]\r\nframe=w\r\nname=_game\r\n",
        1)
    text = text.replace("neverclose=tarvo_bk.dud\r\n", "neverclose=tarvo_bk.dud\r\ncreatetoolwnd=1\r\n", 1)
    text = text.replace("; The board on the left", "; The scene on the left", 1)
    return (text + "\r\n".join(["", "; The scene of the game area.", *scene_sections(), ""])).encode("gbk")


SKIN_LIST = """; The scene look, chosen when the platform's shared folder is the one holding this list
[Tarvo]
scene=1,Tarvo_skin_1,scene,2026.1.1-2099.12.31,tarvo_scene,1.0.0.1,3
"""


def main(out):
    out = Path(out)
    skin = out / "skin" / "Tarvo" / "scene"
    skin.mkdir(parents=True, exist_ok=True)
    (skin / "tarvo_bk.bgd").write_bytes(layout())
    (skin / "version.ini").write_bytes(b"[Version]\r\nVersion=1.0.0.1\r\n")
    (out / "skin" / "GameClientSkin.ini").write_bytes(SKIN_LIST.replace("\n", "\r\n").encode("gbk"))
    pack = out / "pack"
    pack.mkdir(parents=True, exist_ok=True)
    for name, draw in PICTURES.items():
        write_png(pack / name, draw())
    for name, text in EFFECTS.items():
        (pack / name).write_bytes(text.replace("\n", "\r\n").encode("gbk"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
