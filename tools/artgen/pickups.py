"""Pickups that ride on footholds and the in-run effects around them."""

import math

from svg import (OUTLINE, Defs, circle, doc, ellipse, group, path, poly, rect, rounded_star_path, shade, text, tint)

GOLD = "#ffc93c"


def coin_body(defs, cx, cy, r, squeeze=1.0, color=GOLD, mark="star"):
    """A gold coin seen from the front; squeeze < 1 turns it edge-on for the spin frames."""
    rx = max(r * squeeze, 2.5)
    face = defs.linear([(0, tint(color, 0.35)), (1, shade(color, 0.12))])
    out = ellipse(cx + (1.5 if squeeze < 0.9 else 0), cy, rx, r, fill=shade(color, 0.35), stroke=OUTLINE, sw=3.5)
    out += ellipse(cx, cy, rx * 0.92, r * 0.92, fill=face)
    if squeeze > 0.45:
        out += ellipse(cx, cy, rx * 0.68, r * 0.68, fill=None, stroke=shade(color, 0.2), sw=2.5)
        if mark == "star":
            out += group(path(rounded_star_path(0, 0, r * 0.45, r * 0.2), fill=shade(color, 0.18)),
                         "translate(%g %g) scale(%g 1)" % (cx, cy + 1, squeeze))
        else:
            out += group(text(0, r * 0.22, mark, r * 0.7, fill=shade(color, 0.3)),
                         "translate(%g %g) scale(%g 1)" % (cx, cy, squeeze))
        out += path("M%g,%g A%g,%g 0 0 1 %g,%g" % (cx - rx * 0.6, cy - r * 0.35, rx * 0.7, r * 0.7, cx,
                                                     cy - r * 0.75), fill=None, stroke="#ffffff", sw=3, opacity=0.7)
    return out


def coin(size=56, squeeze=1.0, color=GOLD, mark="star"):
    defs = Defs("co")
    return doc(size, size, coin_body(defs, size / 2, size / 2, size / 2 - 3, squeeze, color, mark), defs)


def glow(size, color, strength=0.8):
    defs = Defs("gl")
    fill = defs.radial([(0, color, strength), (0.5, color, strength * 0.4), (1, color, 0)])
    return doc(size, size, circle(size / 2, size / 2, size / 2, fill=fill), defs)


def sparkle_frame(size, k):
    """Appear frames: a coin pops out of a burst of sparkles (k from 1 to 4)."""
    defs = Defs("ap")
    c = size / 2
    out = ""
    ring = c * (0.3 + 0.2 * k)
    for i in range(8):
        a = math.radians(i * 45 + k * 10)
        x, y = c + ring * math.cos(a), c + ring * math.sin(a)
        r = (6 - k) * 1.4
        if r > 0:
            out += path(rounded_star_path(x, y, r * 1.6, r * 0.5, 4), fill="#fff6b0", opacity=1 - k * 0.18)
    scale = [0.35, 0.7, 1.1, 1.0][k - 1]
    out += group(coin_body(defs, 0, 0, 25), "translate(%g %g) scale(%g)" % (c, c, scale))
    return doc(size, size, out, defs)


def jetpack():
    defs = Defs("jp")
    out = ""
    for x in (18, 46):
        out += path("M%g,60 L%g,72 L%g,60 Z" % (x + 2, x + 8, x + 14), fill="#ff9f1c", stroke=OUTLINE, sw=3)
        out += rect(x, 14, 16, 48, 8, fill=defs.linear([(0, "#ff7a6b"), (1, "#d63d3d")], x1=0, y1=0, x2=1, y2=0),
                    stroke=OUTLINE, sw=3.5)
        out += rect(x + 3, 18, 4, 34, 2, fill="#ffffff", opacity=0.5)
        out += path("M%g,16 Q%g,2 %g,16" % (x, x + 8, x + 16), fill="#ffd23f", stroke=OUTLINE, sw=3)
    out += rect(30, 24, 20, 30, 6, fill="#c9d3e8", stroke=OUTLINE, sw=3.5)
    out += circle(40, 34, 4, fill="#3ec6e0", stroke=OUTLINE, sw=2)
    out += rect(35, 44, 10, 4, 2, fill="#8e96b8")
    return doc(80, 76, out, defs)


def magnet():
    defs = Defs("mg")
    out = path("M14,14 L14,40 A26,26 0 0 0 66,40 L66,14 L50,14 L50,40 A10,10 0 0 1 30,40 L30,14 Z",
               fill=defs.linear([(0, "#ff6b6b"), (1, "#d6334a")]), stroke=OUTLINE, sw=4)
    out += rect(14, 4, 16, 14, 3, fill="#e8eef8", stroke=OUTLINE, sw=3.5)
    out += rect(50, 4, 16, 14, 3, fill="#e8eef8", stroke=OUTLINE, sw=3.5)
    out += path("M20,26 L20,40 A20,20 0 0 0 30,56", fill=None, stroke="#ffffff", sw=3, opacity=0.5)
    for (x, y) in [(4, 30), (76, 30)]:
        out += path("M%g,%g l%g,-6 M%g,%g l%g,6" % (x, y, 4 if x < 40 else -4, x, y + 6, 4 if x < 40 else -4),
                    fill=None, stroke="#ffd23f", sw=2.5)
    return doc(80, 72, out, defs)


def appear_coin():
    """A coin chest-bag: taking it showers the next rows with coins."""
    defs = Defs("ac")
    out = path("M18,36 C8,56 14,74 40,74 C66,74 72,56 62,36 Z", fill=defs.linear([(0, "#b5835a"), (1, "#8a5a38")]),
               stroke=OUTLINE, sw=4)
    out += path("M26,36 Q40,26 54,36", fill="#e0b07f", stroke=OUTLINE, sw=3.5)
    out += rect(24, 30, 32, 8, 4, fill="#ffd23f", stroke=OUTLINE, sw=3)
    out += coin_body(defs, 40, 56, 12)
    for (x, y) in [(22, 18), (58, 14), (40, 8)]:
        out += coin_body(defs, x, y, 8)
    return doc(80, 78, out, defs)


def fever_point():
    """A flame token that fills the fever gauge."""
    defs = Defs("fp")
    out = circle(32, 32, 28, fill=defs.radial([(0, "#fff0a0"), (1, "#ff7a3c")]), stroke=OUTLINE, sw=4)
    out += path("M32,14 C40,24 46,30 44,40 C42,48 36,52 32,52 C26,52 20,48 20,40 C20,32 26,30 28,22 C30,28 "
                "32,30 34,30 C36,26 34,20 32,14 Z", fill="#ff4d2e", stroke=OUTLINE, sw=2.5)
    out += path("M32,34 C36,38 38,42 36,46 C34,49 30,49 28,46 C27,42 30,40 32,34 Z", fill="#ffe066")
    out += path("M14,26 A20,20 0 0 1 26,12", fill=None, stroke="#ffffff", sw=3, opacity=0.7)
    return doc(64, 64, out, defs)


def jet_flame(k):
    defs = Defs("jf")
    h = [54, 62, 48][k - 1]
    out = ""
    for x in (12, 40):
        outer = "M%g,0 L%g,0 C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,0 Z" % (x, x + 16, x + 18, h * 0.4, x + 12, h * 0.7,
                                                                         x + 8, h, x + 4, h * 0.7, x - 2, h * 0.4, x)
        out += path(outer, fill=defs.linear([(0, "#ffe066"), (0.6, "#ff9f1c"), (1, "#ff4d2e", 0.6)]),
                    stroke=OUTLINE, sw=2.5)
        out += path("M%g,0 L%g,0 C%g,%g %g,%g %g,0 Z" % (x + 4, x + 12, x + 12, h * 0.35, x + 8, h * 0.5, x + 4),
                    fill="#fffbe0")
    return doc(68, h + 4, out, defs)


def magnet_field():
    defs = Defs("mf")
    out = circle(110, 110, 104, fill=defs.radial([(0, "#ff8fb3", 0), (0.75, "#ff8fb3", 0.12), (1, "#ff5a8a", 0.4)]))
    out += circle(110, 110, 104, fill=None, stroke="#ffffff", sw=3, opacity=0.6,
                  extra=' stroke-dasharray="16 12"')
    out += circle(110, 110, 80, fill=None, stroke="#ffd0e0", sw=2, opacity=0.5, extra=' stroke-dasharray="8 14"')
    return doc(220, 220, out, defs)


def revive_fx():
    """A halo with wings of light that flashes when the character comes back."""
    defs = Defs("rv")
    out = circle(80, 80, 76, fill=defs.radial([(0, "#fffbe0", 0.9), (0.5, "#ffe680", 0.45), (1, "#ffd23f", 0)]))
    for i in range(12):
        a = math.radians(i * 30)
        out += path("M%g,%g L%g,%g" % (80 + 34 * math.cos(a), 80 + 34 * math.sin(a), 80 + 70 * math.cos(a),
                                        80 + 70 * math.sin(a)), fill=None, stroke="#ffffff", sw=4, opacity=0.7)
    out += ellipse(80, 30, 30, 9, fill=None, stroke="#ffcf3f", sw=6) + ellipse(80, 30, 30, 9, fill=None,
                                                                              stroke="#fff6b0", sw=2.5)
    for side in (-1, 1):
        d = "M80,86 C%g,60 %g,50 %g,56 C%g,70 %g,84 80,96 Z" % (80 + side * 30, 80 + side * 60, 80 + side * 70,
                                                               80 + side * 66, 80 + side * 40)
        out += path(d, fill="#ffffff", stroke="#ffd23f", sw=3, opacity=0.9)
    return doc(160, 160, out, defs)


def coin_burst(k):
    """Coin-taken burst: a ring of sparks that widens and fades (k from 1 to 4)."""
    out = ""
    r = 10 + k * 9
    for i in range(10):
        a = math.radians(i * 36 + 18 * (k % 2))
        x, y = 48 + r * math.cos(a), 48 + r * math.sin(a)
        s = 7 - k * 1.2
        out += path(rounded_star_path(x, y, s * 1.6, s * 0.5, 4), fill="#fff2a0" if i % 2 else "#ffffff",
                    opacity=1.0 - k * 0.17)
    out += circle(48, 48, r * 0.8, fill=None, stroke="#ffe680", sw=5 - k, opacity=0.8 - k * 0.15)
    out += text(48, 30 - k * 3, "+1", 20, fill="#ffd23f", stroke=OUTLINE, sw=4) if k <= 3 else ""
    return doc(96, 96, out)


def sparkle(size=32, color="#ffffff"):
    return doc(size, size, path(rounded_star_path(size / 2, size / 2, size / 2 - 1, size * 0.14, 4), fill=color))


def combo_particle():
    defs = Defs("cp")
    body = path(rounded_star_path(14, 14, 13, 6), fill=defs.linear([(0, "#fff6b0"), (1, "#7dff5a")]), stroke=OUTLINE,
                sw=2)
    return doc(28, 28, body, defs)


def homing_coin():
    defs = Defs("hc")
    body = circle(22, 22, 21, fill=defs.radial([(0, "#fff6b0", 0.7), (1, "#ffd23f", 0)]))
    body += coin_body(defs, 22, 22, 13)
    return doc(44, 44, body, defs)


def fever_coin(size=48):
    defs = Defs("fc")
    body = circle(size / 2, size / 2, size / 2, fill=defs.radial([(0, "#ffb3e6", 0.7), (1, "#ff5ab4", 0)]))
    body += coin_body(defs, size / 2, size / 2, size * 0.3, color="#ff8fd0", mark="F")
    return doc(size, size, body, defs)


def character_shadow():
    return doc(100, 24, ellipse(50, 12, 46, 10, fill=OUTLINE, opacity=0.28))


def sprites(ctx):
    out = [("item_coin", coin()), ("item_coin_glow", glow(96, "#fff0a0")), ("item_jetpack", jetpack()),
           ("item_magnet", magnet()), ("item_appearcoin", appear_coin()), ("item_feverpoint", fever_point()),
           ("item_fevercoin", fever_coin()), ("item_homingcoin", homing_coin()),
           ("item_homingfevercoin", fever_coin(40)), ("item_glow", glow(120, "#ffffff", 0.7))]
    for k, sq in enumerate([1.0, 0.7, 0.25, 0.7], start=1):
        out.append(("item_coin_idle_%d" % k, coin(56, sq)))
    for k in range(1, 5):
        out.append(("item_coin_appear_%d" % k, sparkle_frame(72, k)))
        out.append(("fx_coin_burst_%d" % k, coin_burst(k)))
    for k in range(1, 4):
        out.append(("fx_jetpack_flame_%d" % k, jet_flame(k)))
    out += [("fx_magnet_field", magnet_field()), ("fx_revive", revive_fx()), ("fx_sparkle", sparkle()),
            ("fx_sparkle_gold", sparkle(32, "#ffe066")), ("fx_combo_particle", combo_particle()),
            ("fx_glow_white", glow(64, "#ffffff", 0.9)), ("char_shadow", character_shadow())]
    return out
