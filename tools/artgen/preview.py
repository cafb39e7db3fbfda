#!/usr/bin/env python3
"""Quick look while drawing: renders chosen sprites side by side into one PNG.

  preview.py out.png characters            every character pose
  preview.py out.png common [prefix]       Common sprites (optionally only names starting with prefix)
  preview.py out.png textures <group>      one texture group at a quarter size
"""

import os
import re
import subprocess
import sys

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


if __name__ == "__main__":
    main()

