"""Foothold plates and their moving parts.

A plate is about 150 x 40 in the 720 x 1280 canvas. Hazards differ by silhouette as well as colour, so they
read for colour-blind players too: thorns are spikes, fire is flames, the sign is an exclamation marker,
sticky goo drips, broken wood is split by a zigzag crack.
"""

import math

from svg import OUTLINE, Defs, circle, doc, ellipse, group, path, poly, rect, rounded_star_path, shade, text, tint

PW, PH = 150, 40  # plate size
SW = 4

WOODS = {
    # name: (face, grain, lip, extra)
    "plate_wood1": ("#e9b46a", "#c98945", None),           # honey oak
    "plate_wood2": ("#c98a4b", "#9c6130", None),           # classic brown, the start plate
    "plate_wood3": ("#f2dfbf", "#b99a74", "knots"),        # birch
    "plate_wood4": ("#b98a52", "#8a5f33", "moss"),         # mossy
    "plate_wood5": ("#e0835d", "#b0553a", "paint"),        # cherry, painted ends
    "plate_wood6": ("#8c5d3c", "#623d24", "grass"),        # walnut with grass tufts
}


def plank(defs, x, y, w, h, face, grain, seed=0):
    """A wooden plank: outline, lighter face, darker lip, grain lines and two nails."""
    out = rect(x, y, w, h, 10, fill=shade(face, 0.3), stroke=OUTLINE, sw=SW)
    out += rect(x, y, w, h - 8, 10, fill=defs.linear([(0, tint(face, 0.2)), (1, face)]))
    out += rect(x + 8, y + 4, w - 16, 4, 2, fill="#ffffff", opacity=0.35)
    # grain
    for i, gy in enumerate((y + 13, y + 20)):
        x0 = x + 14 + ((seed + i) % 3) * 9
        x1 = x + w - 26 - ((seed + i * 2) % 4) * 8
        out += path("M%g,%g C%g,%g %g,%g %g,%g" % (x0, gy, (x0 + x1) / 2, gy - 3, (x0 + x1) / 2, gy + 3, x1, gy),
                    fill=None, stroke=grain, sw=2.2, opacity=0.8)
    for nx in (x + 12, x + w - 12):
        out += circle(nx, y + h / 2 - 3, 3, fill=shade(face, 0.5)) + circle(nx - 1, y + h / 2 - 4, 1, fill="#ffffff",
                                                                            opacity=0.6)
    return out


def wood(name):
    face, grain, extra = WOODS[name]
    defs = Defs("w")
    seed = int(name[-1])
    top = 10 if extra in ("moss", "grass") else 0
    y = top
    body = plank(defs, 2, y + 2, PW - 4, PH - 4, face, grain, seed)
    if extra == "knots":
        for kx in (48, 104):
            body += ellipse(kx, y + 17, 6, 3.5, fill="#6f5a45", opacity=0.8)
        body += path("M30,%g L40,%g M112,%g L122,%g" % (y + 12, y + 12, y + 22, y + 22), fill=None, stroke="#6f5a45",
                     sw=2.5, opacity=0.7)
    elif extra == "moss":
        body += path("M6,%g C20,%g 30,%g 44,%g C58,%g 64,%g 80,%g C96,%g 110,%g 144,%g L144,%g L6,%g Z"
                     % (y + 10, y - 2, y + 2, y + 8, y - 4, y + 2, y + 6, y - 3, y + 3, y + 10, y + 12, y + 12),
                     fill="#79c64f", stroke=OUTLINE, sw=3)
        body += circle(32, y + 2, 3, fill="#b6ea7a") + circle(98, y + 1, 3, fill="#b6ea7a")
    elif extra == "paint":
        body += rect(4, y + 4, 20, PH - 14, 6, fill="#fff4e6", opacity=0.9)
        body += rect(PW - 24, y + 4, 20, PH - 14, 6, fill="#fff4e6", opacity=0.9)
    elif extra == "grass":
        for gx in (16, 40, 104, 128):
            body += path("M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g Z" % (gx - 8, y + 6, gx - 5, y - 6, gx, y + 2, gx + 4,
                                                                 y - 8, gx + 8, y + 6),
                         fill="#6fcf57", stroke=OUTLINE, sw=2.5)
    return doc(PW, PH + top, body, defs)


def thorn():
    """Metal plate with a row of spikes: deadly to stand on."""
    defs = Defs("t")
    h = 66
    out = ""
    for i in range(6):
        cx = 17 + i * 23.2
        out += path("M%g,44 L%g,6 L%g,44 Z" % (cx - 11, cx, cx + 11), fill=defs.linear(
            [(0, "#ffffff"), (0.5, "#c9cfe0"), (1, "#8a90a8")], x1=0, y1=0, x2=1, y2=0), stroke=OUTLINE, sw=3.5)
        out += path("M%g,40 L%g,12" % (cx - 4, cx - 1), fill=None, stroke="#ffffff", sw=2, opacity=0.8)
    out += rect(2, 38, PW - 4, 26, 9, fill="#4d3f69", stroke=OUTLINE, sw=SW)
    out += rect(2, 38, PW - 4, 18, 9, fill="#7a6aa0")
    out += rect(10, 41, PW - 20, 3, 1.5, fill="#ffffff", opacity=0.3)
    for bx in (16, 75, 134):
        out += circle(bx, 50, 3.5, fill="#c9cfe0", stroke=OUTLINE, sw=1.5)
    return doc(PW, h, out, defs)


def brokenwood():
    defs = Defs("b")
    face, grain = "#b08a64", "#7d5a3a"
    out = plank(defs, 2, 2, PW - 4, PH - 4, face, grain, 2)
    crack = "M74,2 L80,12 L70,20 L82,28 L76,38"
    out += path(crack, fill=None, stroke=OUTLINE, sw=4)
    out += path("M40,8 L48,14 L44,20 M108,22 L116,16 L122,22", fill=None, stroke=OUTLINE, sw=2.5, opacity=0.8)
    out += path(crack, fill=None, stroke="#3a2418", sw=1.5)
    return doc(PW, PH, out, defs)


def brokenwood_half(side):
    """One broken half, the jagged edge toward the middle."""
    defs = Defs("h")
    face = "#b08a64"
    w = 80
    if side == "l":
        d = "M6,4 L70,4 L76,12 L66,20 L78,28 L72,36 L6,36 Q2,36 2,30 L2,10 Q2,4 6,4 Z"
    else:
        d = "M10,4 L74,4 Q78,4 78,10 L78,30 Q78,36 74,36 L8,36 L4,28 L16,20 L6,12 Z"
    out = path(d, fill=shade(face, 0.3), stroke=OUTLINE, sw=SW)
    out += group(path(d, fill=defs.linear([(0, tint(face, 0.2)), (1, face)])), "translate(0 -3)")
    out += path("M14,16 C30,13 44,19 60,16" if side == "l" else "M20,16 C36,13 50,19 66,16", fill=None,
                stroke="#7d5a3a", sw=2.2)
    return doc(w, PH, out, defs)


def brokenwood_broken():
    """Both halves falling apart with splinters, for a single-sprite broken look."""
    left = brokenwood_half("l")
    right = brokenwood_half("r")
    inner_l = left[left.index(">") + 1:left.rindex("</svg>")]
    inner_r = right[right.index(">") + 1:right.rindex("</svg>")]
    out = group(inner_l, "translate(0 14) rotate(-12 40 20)") + group(inner_r, "translate(92 14) rotate(14 40 20)")
    for (x, y, a) in [(84, 12, 20), (94, 6, -30), (88, 24, 60)]:
        out += group(rect(-6, -2, 12, 4, 2, fill="#d9b48a", stroke=OUTLINE, sw=1.5), "translate(%g %g) rotate(%g)" % (x, y, a))
    return doc(172, 64, out)


def fire_plate():
    """Brick plate with glowing embers; the flames are separate parts that grow and shrink."""
    defs = Defs("f")
    out = rect(2, 2, PW - 4, PH - 4, 10, fill="#7a2f2a", stroke=OUTLINE, sw=SW)
    out += rect(2, 2, PW - 4, PH - 12, 10, fill=defs.linear([(0, "#d65a3a"), (1, "#a83c2c")]))
    for row, y in enumerate((8, 18)):
        for i in range(6):
            x = 8 + i * 24 + (12 if row else 0)
            if x + 20 > PW - 6:
                continue
            out += rect(x, y, 20, 8, 2, fill="#e8784f", opacity=0.6)
    out += rect(10, 5, PW - 20, 3, 1.5, fill="#ffd0a0", opacity=0.5)
    for x in (30, 75, 120):
        out += ellipse(x, 6, 9, 3, fill="#ffcf3f", opacity=0.9)
    return doc(PW, PH, out, defs)


def flame(w, h):
    """A flame part: outer orange, inner yellow, white core; pivot at the bottom middle of the picture."""
    defs = Defs("fl")
    cx = w / 2
    outer = "M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        cx, h - 2, w - 2, h - 2, w + 2, h * 0.45, cx + w * 0.12, 2,
        cx + w * 0.05, h * 0.3, cx - w * 0.1, h * 0.32, cx - w * 0.16, h * 0.2,
        -4, h * 0.55, 2, h - 2, cx, h - 2)
    mid = "M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        cx, h - 4, w * 0.86, h - 4, w * 0.84, h * 0.55, cx + w * 0.05, h * 0.28,
        cx - w * 0.05, h * 0.5, w * 0.14, h * 0.6, cx, h - 4)
    out = path(outer, fill=defs.linear([(0, "#ffb03a"), (1, "#ff4d2e")]), stroke=OUTLINE, sw=3.5)
    out += path(mid, fill="#ffe066")
    out += ellipse(cx, h * 0.82, w * 0.16, h * 0.1, fill="#fffbe0")
    return doc(w, h, out, defs)


def sign_plate():
    """Plank with hazard stripes and a short post holding a round warning board."""
    defs = Defs("s")
    out = group(rect(0, 0, PW - 4, 16, 6, fill="#ffd23f"), "translate(2 42)")
    out = ""
    out += rect(71, 6, 8, 36, 3, fill="#8e8aa6", stroke=OUTLINE, sw=3)
    out += plank(defs, 2, 36, PW - 4, PH - 4, "#d8a865", "#a87a45", 3)
    clip = defs.clip(rect(6, 40, PW - 12, 24, 8, fill="#000"))
    stripes = "".join(poly([(x, 58), (x + 10, 40), (x + 20, 40), (x + 10, 58)], fill=OUTLINE, opacity=0.85)
                      for x in range(-10, PW + 10, 24))
    out += group(rect(0, 50, PW, 10, 0, fill="#ffd23f") + group(stripes, "translate(0 0)"),
                 extra=' clip-path="%s"' % clip)
    out += circle(75, 16, 14, fill="#ffd23f", stroke=OUTLINE, sw=3.5)
    out += circle(75, 16, 8, fill=None, stroke="#e0a020", sw=3)
    return doc(PW, PH + 36, out, defs)


def sign_marker():
    """The danger marker shown while the sign throws the player off: a red triangle with a bold '!'."""
    defs = Defs("m")
    out = path("M40,6 Q44,0 48,6 L84,68 Q86,74 80,74 L8,74 Q2,74 4,68 Z",
               fill=defs.linear([(0, "#ff6a5c"), (1, "#e0313a")]), stroke=OUTLINE, sw=4.5)
    out += path("M40,14 L14,62", fill=None, stroke="#ffffff", sw=3, opacity=0.45)
    out += rect(38.5, 24, 11, 30, 5.5, fill="#ffffff", stroke=OUTLINE, sw=2)
    out += circle(44, 63, 6, fill="#ffffff", stroke=OUTLINE, sw=2)
    return doc(88, 78, out, defs)


def sticky_plate():
    defs = Defs("k")
    out = plank(defs, 2, 10, PW - 4, PH - 4, "#c79a62", "#9a6e3f", 4)
    goo = "M4,20 C4,8 14,6 24,8 C34,2 46,10 58,6 C70,0 84,8 96,5 C108,2 120,8 132,6 C144,6 146,12 146,20 " \
          "C140,26 130,22 124,28 C118,34 110,26 100,26 C90,26 84,34 74,30 C64,26 56,34 46,28 C36,24 28,32 " \
          "18,28 C10,26 4,28 4,20 Z"
    out += path(goo, fill=defs.linear([(0, "#c77dff"), (1, "#8a3fd1")]), stroke=OUTLINE, sw=3.5)
    for (x, y, r) in [(30, 14, 4), (78, 12, 3), (118, 15, 5)]:
        out += circle(x, y, r, fill="#f0d6ff", opacity=0.8)
    out += path("M16,12 C30,8 44,12 56,10", fill=None, stroke="#ffffff", sw=2.5, opacity=0.6)
    return doc(PW, PH + 10, out, defs)


def sticky_goo():
    """Drips hanging under the sticky plate; the plate grows them from zero height."""
    defs = Defs("g")
    d = "M6,0 L144,0 L144,6 C136,8 134,18 130,30 C128,38 120,38 120,30 C118,16 112,10 104,10 C96,10 94,20 92,36 " \
        "C90,46 80,46 80,36 C78,20 72,12 62,12 C54,12 52,18 50,26 C48,34 40,34 40,26 C38,14 30,8 22,8 C14,8 " \
        "12,14 10,20 C8,26 6,20 6,6 Z"
    out = path(d, fill=defs.linear([(0, "#a95cf0"), (1, "#7a2fc0")]), stroke=OUTLINE, sw=3.5)
    out += circle(86, 38, 2.5, fill="#f0d6ff", opacity=0.8) + circle(125, 31, 2, fill="#f0d6ff", opacity=0.8)
    return doc(PW, 48, out, defs)


def trampoline():
    defs = Defs("r")
    out = ""
    for x in (20, 130):
        out += path("M%g,30 L%g,54" % (x, x + (-8 if x < 75 else 8)), fill=None, stroke=OUTLINE, sw=8)
        out += path("M%g,30 L%g,54" % (x, x + (-8 if x < 75 else 8)), fill=None, stroke="#8e96b8", sw=4)
    out += path("M10,22 Q75,40 140,22 L140,30 Q75,48 10,30 Z", fill="#3a7bd5", stroke=OUTLINE, sw=3.5)
    out += rect(2, 12, PW - 4, 18, 9, fill="#ff5a5f", stroke=OUTLINE, sw=SW)
    clip = defs.clip(rect(2, 12, PW - 4, 18, 9, fill="#000"))
    bands = "".join(rect(x, 12, 12, 18, 0, fill="#ffffff") for x in range(14, PW, 28))
    out += group(bands, extra=' clip-path="%s"' % clip)
    out += rect(2, 12, PW - 4, 18, 9, fill=None, stroke=OUTLINE, sw=SW)
    out += rect(12, 15, PW - 24, 3, 1.5, fill="#ffffff", opacity=0.5)
    return doc(PW, 58, out, defs)


def spring():
    defs = Defs("p")
    out = ""
    # coil
    for i in range(4):
        y = 58 - i * 9
        out += ellipse(75, y, 22, 6, fill=None, stroke=OUTLINE, sw=7)
        out += ellipse(75, y, 22, 6, fill=None, stroke="#c9d3e8", sw=3.5)
    out += rect(47, 62, 56, 8, 4, fill="#8e96b8", stroke=OUTLINE, sw=3)
    out += rect(2, 2, PW - 4, 28, 10, fill="#1f9e6e", stroke=OUTLINE, sw=SW)
    out += rect(2, 2, PW - 4, 20, 10, fill=defs.linear([(0, "#6fe3a8"), (1, "#2fbf85")]))
    out += rect(10, 6, PW - 20, 3, 1.5, fill="#ffffff", opacity=0.5)
    for x in (40, 75, 110):
        out += path("M%g,18 L%g,10 L%g,18" % (x - 6, x, x + 6), fill=None, stroke="#ffffff", sw=3)
    return doc(PW, 72, out, defs)


def timeup(label):
    """Metal plate with a stopwatch; the number says how many seconds the climb speeds up."""
    defs = Defs("u")
    out = rect(2, 30, PW - 4, PH - 4, 10, fill="#3e5f8a", stroke=OUTLINE, sw=SW)
    out += rect(2, 30, PW - 4, PH - 12, 10, fill=defs.linear([(0, "#8fb6e8"), (1, "#5a84bd")]))
    out += rect(10, 34, PW - 20, 3, 1.5, fill="#ffffff", opacity=0.45)
    for x in (18, 132):
        out += path("M%g,46 l6,-6 l6,6" % (x - 6), fill=None, stroke="#ffffff", sw=3, opacity=0.8)
    # stopwatch
    out += rect(69, 0, 12, 8, 3, fill="#ffd23f", stroke=OUTLINE, sw=3)
    out += circle(75, 32, 25, fill="#ffd23f", stroke=OUTLINE, sw=SW)
    out += circle(75, 32, 19, fill="#ffffff", stroke=OUTLINE, sw=2.5)
    out += text(75, 40.5, label, 21 if len(label) < 2 else 19, fill="#e0313a")
    return doc(PW, PH + 30, out, defs)


def rainbow():
    defs = Defs("rb")
    colors = ["#ff5a5f", "#ff9f1c", "#ffd23f", "#6ed36a", "#3ec6e0", "#9b5de5"]
    out = rect(2, 2, PW - 4, PH - 4, 10, fill="#7e4fc4", stroke=OUTLINE, sw=SW)
    clip = defs.clip(rect(2, 2, PW - 4, PH - 10, 10, fill="#000"))
    bands = "".join(rect(0, 2 + i * 5, PW, 5.2, 0, fill=c) for i, c in enumerate(colors))
    out += group(bands, extra=' clip-path="%s"' % clip)
    out += rect(2, 2, PW - 4, PH - 4, 10, fill=None, stroke=OUTLINE, sw=SW)
    out += rect(10, 5, PW - 20, 3, 1.5, fill="#ffffff", opacity=0.55)
    for (x, y, r) in [(22, 18, 6), (76, 14, 7), (128, 20, 5)]:
        out += path(rounded_star_path(x, y, r, r * 0.4, 4), fill="#ffffff", opacity=0.95)
    return doc(PW, PH, out, defs)


def landing_fx():
    """Dust puffs kicked up by a landing, drawn on both sides of the feet."""
    out = ""
    for (x, y, r, o) in [(26, 34, 13, 0.9), (44, 28, 10, 0.8), (12, 26, 7, 0.6), (134, 34, 13, 0.9),
                         (116, 28, 10, 0.8), (148, 26, 7, 0.6)]:
        out += circle(x, y, r, fill="#ffffff", stroke="#d7c8b3", sw=3, opacity=o)
    out += path("M60,40 L40,30 M100,40 L120,30", fill=None, stroke="#ffffff", sw=3, opacity=0.8)
    return doc(160, 50, out)


def sprites(ctx):
    out = [(n, wood(n)) for n in WOODS]
    out += [
        ("plate_thorn", thorn()),
        ("plate_brokenwood", brokenwood()),
        ("plate_brokenwood_l", brokenwood_half("l")),
        ("plate_brokenwood_r", brokenwood_half("r")),
        ("plate_brokenwood_broken", brokenwood_broken()),
        ("plate_fire", fire_plate()),
        ("plate_fire_flame", flame(56, 72)),
        ("plate_fire_flame_s", flame(40, 52)),
        ("plate_sign", sign_plate()),
        ("plate_sign_marker", sign_marker()),
        ("plate_sticky", sticky_plate()),
        ("plate_sticky_goo", sticky_goo()),
        ("plate_trampoline", trampoline()),
        ("plate_spring", spring()),
        ("plate_timeup", timeup("5")),
        ("plate_rainbow", rainbow()),
        ("fx_landing", landing_fx()),
    ]
    for sec in range(6, 12):
        out.append(("plate_timeup_%02dsec" % sec, timeup(str(sec))))
    return out
