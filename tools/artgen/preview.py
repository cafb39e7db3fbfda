#!/usr/bin/env python3
"""Quick look while drawing: renders chosen sprites side by side into one PNG.

  preview.py out.png characters            every character pose
  preview.py out.png common [prefix]       Common sprites (optionally only names starting with prefix)
  preview.py out.png textures <group>      one texture group at a quarter size
  preview.py out.png mockup <build dir>     a run screen and the lobby laid out from the built pictures
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the build must not write into the source tree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalog  # noqa: E402
import characters  # noqa: E402


def size_of(svg):
    m = re.search(r'width="(\d+)" height="(\d+)"', svg)
    return int(m.group(1)), int(m.group(2))


def sheet(items, cols, scale=1.0, bg="#7fb8e8"):
    x = y = 0
    row_h = 0
    parts = []
    maxw = 0
    for i, (name, svg) in enumerate(items):
        w, h = size_of(svg)
        w2, h2 = w * scale, h * scale
        if i and i % cols == 0:
            x = 0
            y += row_h + 18
            row_h = 0
        inner = re.sub(r"^<svg ", '<svg x="%g" y="%g" width="%g" height="%g" ' % (x + 6, y + 6, w2, h2),
                       re.sub(r' width="\d+" height="\d+"', "", svg, count=1).strip(), count=1)
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#ffffff" opacity="0.15"/>' % (x + 6, y + 6, w2, h2))
        parts.append(inner)
        parts.append('<text x="%g" y="%g" font-size="11" font-family="sans-serif" fill="#102030">%s</text>'
                     % (x + 6, y + h2 + 17, name))
        x += w2 + 12
        maxw = max(maxw, x)
        row_h = max(row_h, h2)
    total_h = y + row_h + 30
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" '
            'fill="%s"/>%s</svg>' % (maxw + 6, total_h, bg, "".join(parts)))


def main():
    out, what = sys.argv[1], sys.argv[2]
    if what == "mockup":  # preview.py out.png mockup <build dir>
        return mockup(out, sys.argv[3])
    ctx = catalog.Context(os.path.join(os.path.dirname(__file__), "..", ".."))
    if what == "layered":
        svg = layered()
    elif what == "characters":
        items = []
        for idx, fam, atlas, look in characters.CHARACTERS:
            for n, s in characters.character_atlas(atlas):
                items.append(("%s %s" % (atlas, n[2:]), s))
        svg = sheet(items, 9)
    elif what == "common":
        prefix = sys.argv[3] if len(sys.argv) > 3 else ""
        items = [(s.name, s.svg) for s in catalog.atlas_sprites("Common", ctx) if s.name.startswith(prefix)]
        svg = sheet(items, int(sys.argv[4]) if len(sys.argv) > 4 else 8)
    else:
        items = [(s.name, s.svg) for s in catalog.texture_sprites(sys.argv[3], ctx)]
        svg = sheet(items, 6, 0.25)
    tmp = out + ".svg"
    with open(tmp, "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)


def layered():
    """Body over feet, the way the run stacks them."""
    items = []
    for idx, fam, atlas, look in characters.CHARACTERS:
        for body, foot in [("Idle_1", "Foot_Idle"), ("Idle_2", "Foot_Idle"), ("Jump", "Foot_Jump_C"),
                           ("Jump_side", "Foot_Jump_L"), ("Fall", "Foot_Jump_C")]:
            f = characters.pose_svg(fam, look, foot)
            b = characters.pose_svg(fam, look, body)
            inner = re.sub(r"</svg>\s*$", "", f) + re.sub(r"^<svg[^>]*>", "", b)
            items.append(("%s %s" % (atlas, body), inner))
    return sheet(items, 10)


def mockup(out, build):
    """A hand-placed run screen and lobby from the built pictures, to judge the art in place."""
    art = os.path.join(build, "art")
    tex = os.path.join(build, "content", "textures")

    def spr(name, x, y, scale=1.0, atlas="Common", w=None, h=None):
        p = os.path.join(art, atlas, "png", name + ".png")
        svg = open(os.path.join(art, atlas, "svg", name + ".svg")).read()
        sw, sh = size_of(svg)
        w, h = (w or sw * scale), (h or sh * scale)
        return '<image x="%g" y="%g" width="%g" height="%g" href="%s"/>' % (x - w / 2, y - h / 2, w, h, p)

    def bg(name):
        return '<image x="0" y="0" width="720" height="1280" href="%s"/>' % os.path.join(tex, name + ".png")

    run = bg("bg_stage_3_a") + bg("bg_stage_3_b") + bg("bg_tile_far") + bg("bg_deco_3") + bg("bg_tile_near")
    rows = [("plate_wood2", 360, 1150), ("plate_wood1", 120, 1010), ("plate_thorn", 600, 1000),
            ("plate_fire", 360, 870), ("plate_wood3", 600, 730), ("plate_sign", 120, 720),
            ("plate_sticky", 360, 590), ("plate_brokenwood", 120, 450), ("plate_spring", 600, 450),
            ("plate_timeup_11sec", 360, 320), ("plate_trampoline", 120, 190), ("plate_rainbow", 600, 180)]
    for n, x, y in rows:
        run += spr(n, x, y)
    run += spr("plate_fire_flame", 330, 830) + spr("plate_fire_flame_s", 385, 840)
    run += spr("plate_sign_marker", 120, 640, 0.8) + spr("plate_sticky_goo", 360, 625)
    run += spr("item_coin", 120, 975) + spr("item_magnet", 600, 690) + spr("item_jetpack", 360, 545)
    run += spr("item_feverpoint", 600, 140)
    run += spr("A_Foot_Idle", 360, 1063, atlas="Character1") + spr("A_Idle_1", 360, 1063, atlas="Character1")
    run += spr("fx_landing", 360, 1140)
    run += spr("hud_pill", 130, 70, w=220, h=64) + spr("Icon_Coin", 50, 70) + spr("hud_pill", 420, 70, w=220, h=64)
    run += spr("icon_pause", 660, 70, 0.9) + spr("gauge_bg", 360, 140, w=420, h=36)
    run += spr("gauge_fill_fever", 300, 140, w=290, h=26) + spr("ingame_fevericon", 130, 140, 0.7)
    run += '<text x="150" y="82" font-family="Noto Sans CJK KR" font-weight="bold" font-size="30" fill="#fff">1,250</text>'
    run += '<text x="420" y="82" font-family="Noto Sans CJK KR" font-weight="bold" font-size="30" fill="#fff" ' \
           'text-anchor="middle">386</text>'
    lobby = bg("bg_lobby") + spr("panel_header", 360, 110, w=520, h=110)
    lobby += '<text x="360" y="118" font-family="Noto Sans CJK KR" font-weight="bold" font-size="38" fill="#fff" ' \
             'text-anchor="middle">BEST 1,250</text>'
    lobby += spr("A_Foot_Idle", 360, 800, 2.0, atlas="Costume2") + spr("A_Idle_1", 360, 800, 2.0, atlas="Costume2")
    lobby += spr("btn_start", 360, 1080, w=420, h=130)
    lobby += '<text x="360" y="1092" font-family="Noto Sans CJK KR" font-weight="bold" font-size="48" fill="#fff" ' \
             'stroke="#3d2b4f" stroke-width="8" paint-order="stroke" text-anchor="middle">게임 시작</text>'
    for i, n in enumerate(["icon_shop", "icon_upgrade", "icon_quest", "icon_attend", "icon_settings"]):
        lobby += spr(n, 104 + i * 128, 1210)
    lobby += spr("badge_dot", 128, 1180, 0.8)
    for i in range(5):
        lobby += spr("frame_slot_on" if i == 2 else "frame_slot", 120 + i * 120, 960, 0.85)
        lobby += spr("boost_%04d" % (i + 1) if i != 3 else "boost_0004_Grey", 120 + i * 120, 956, 0.72)
    lobby += spr("hud_pill", 560, 220, w=240, h=64) + spr("Icon_Coin", 470, 220) + spr("reward_box", 100, 240, 0.8)
    lobby += '<text x="580" y="232" font-family="Noto Sans CJK KR" font-weight="bold" font-size="30" fill="#fff" ' \
             'text-anchor="middle">12,400</text>'
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="1460" height="1280">%s<g transform="translate(740 0)">'
           '%s</g></svg>' % (run, lobby))
    with open(out + ".svg", "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-o", out, out + ".svg"], check=True)


if __name__ == "__main__":
    main()


