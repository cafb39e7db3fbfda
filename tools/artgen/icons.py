"""Icons: coins and ads, sound switches, menu icons, boost icons with their grey forms, character portraits
and the attendance day icons.

Attendance day cells take their icon names from the reward rows: a character day shows "{idx:02d}", a coin
day in the first week "boost_00{value}", any day of the second week "boost_000{value}". The names that the
data table produces are drawn here (with a default set of coin amounts when the table is absent).
"""

import math

import characters
import pickups
from svg import (OUTLINE, Defs, circle, doc, ellipse, grey, group, path, poly, rect, rounded_star_path, shade,
                 text, tint)

S = 80  # icon canvas


def coin_icon(size):
    defs = Defs("ci")
    return doc(size, size, pickups.coin_body(defs, size / 2, size / 2, size / 2 - 3), defs)


def ad_icon(color="#ff5a5f", clock=False, size=64):
    """A screen with a play mark: watch an ad. The clock form shows an ad that is cooling down."""
    defs = Defs("ad")
    k = size / 64
    body = rect(4, 10, 56, 42, 10, fill=defs.linear([(0, tint(color, 0.25)), (1, color)]), stroke=OUTLINE, sw=4)
    body += poly([(27, 21), (27, 41), (43, 31)], fill="#ffffff", stroke=OUTLINE, sw=2.5)
    body += rect(24, 52, 16, 6, 3, fill=shade(color, 0.3), stroke=OUTLINE, sw=2.5)
    if clock:
        body += circle(48, 46, 14, fill="#ffffff", stroke=OUTLINE, sw=3.5)
        body += path("M48,38 L48,46 L54,49", fill=None, stroke=OUTLINE, sw=3)
    return doc(size, size, group(body, "scale(%g)" % k), defs)


def ad_badge():
    """Small "AD" corner tag for cards that unlock by watching ads."""
    defs = Defs("ab")
    body = rect(3, 3, 58, 34, 12, fill=defs.linear([(0, "#ffb03a"), (1, "#ff7a1c")]), stroke=OUTLINE, sw=3.5)
    body += poly([(14, 12), (14, 28), (26, 20)], fill="#ffffff")
    body += text(42, 28, "AD", 17, fill="#ffffff")
    return doc(64, 40, body, defs)


def ad_tag():
    """Number plate of a day cell: a plain ribbon; the day number is a label printed on its middle, so the
    art keeps that part empty."""
    defs = Defs("at")
    body = path("M4,6 L96,6 L88,20 L96,34 L4,34 L12,20 Z", fill=defs.linear([(0, "#6fc3ff"), (1, "#3a7bd5")]),
                stroke=OUTLINE, sw=3.5)
    return doc(100, 40, body, defs), [16, 8, 16, 8]


def lock_icon():
    defs = Defs("lk")
    body = path("M22,36 L22,24 A18,18 0 0 1 58,24 L58,36", fill=None, stroke=OUTLINE, sw=12)
    body += path("M22,36 L22,24 A18,18 0 0 1 58,24 L58,36", fill=None, stroke="#c9d3e8", sw=6)
    body += rect(12, 34, 56, 40, 10, fill=defs.linear([(0, "#ffe066"), (1, "#ffb52e")]), stroke=OUTLINE, sw=4.5)
    body += circle(40, 50, 6, fill=OUTLINE) + rect(37.5, 50, 5, 14, 2.5, fill=OUTLINE)
    return doc(S, S, body, defs)


def music_icon(on):
    body = circle(40, 40, 34, fill="#4a8dff" if on else "#aab0bf", stroke=OUTLINE, sw=4)
    body += path("M32,54 L32,24 L54,18 L54,48", fill=None, stroke="#ffffff", sw=5)
    body += ellipse(27, 55, 7, 5.5, fill="#ffffff") + ellipse(49, 49, 7, 5.5, fill="#ffffff")
    if not on:
        body += path("M16,16 L64,64", fill=None, stroke="#ff5a5f", sw=7)
    return doc(S, S, body)


def speaker_icon(on):
    body = circle(40, 40, 34, fill="#2fc7a4" if on else "#aab0bf", stroke=OUTLINE, sw=4)
    body += path("M20,33 L30,33 L42,22 L42,58 L30,47 L20,47 Z", fill="#ffffff")
    if on:
        body += path("M48,32 Q54,40 48,48 M54,26 Q64,40 54,54", fill=None, stroke="#ffffff", sw=4)
    else:
        body += path("M16,16 L64,64", fill=None, stroke="#ff5a5f", sw=7)
    return doc(S, S, body)


def _disc(color, inner):
    defs = Defs("mi")
    body = circle(40, 41, 35, fill=shade(color, 0.3), stroke=OUTLINE, sw=4)
    body += circle(40, 38, 32, fill=defs.linear([(0, tint(color, 0.3)), (1, color)]))
    body += ellipse(30, 20, 12, 5, fill="#ffffff", opacity=0.35)
    return doc(S, S, body + inner, defs)


def menu_icons():
    w = "#ffffff"
    icons = {
        "icon_shop": _disc("#ff7eb6", path("M22,34 L58,34 L54,60 L26,60 Z", fill=w, stroke=OUTLINE, sw=3) +
                           path("M30,34 Q30,20 40,20 Q50,20 50,34", fill=None, stroke=OUTLINE, sw=4)),
        "icon_upgrade": _disc("#49c96b", path("M40,16 L60,38 L48,38 L48,62 L32,62 L32,38 L20,38 Z", fill=w,
                                              stroke=OUTLINE, sw=3)),
        "icon_quest": _disc("#ffb52e", rect(24, 18, 32, 44, 6, fill=w, stroke=OUTLINE, sw=3) +
                            path("M30,30 L50,30 M30,40 L50,40 M30,50 L42,50", fill=None, stroke="#c9b894", sw=3.5)),
        "icon_attend": _disc("#4a8dff", rect(20, 24, 40, 36, 6, fill=w, stroke=OUTLINE, sw=3) +
                             rect(20, 24, 40, 10, 5, fill="#ff5a5f", stroke=OUTLINE, sw=3) +
                             path("M30,20 L30,28 M50,20 L50,28", fill=None, stroke=OUTLINE, sw=4) +
                             path("M31,46 l6,6 l12,-12", fill=None, stroke="#49c96b", sw=4)),
        "icon_settings": _disc("#8e96b8", gear(40, 40, 20, w) + circle(40, 40, 7, fill="#8e96b8", stroke=OUTLINE,
                                                                       sw=3)),
        "icon_rank": _disc("#9b6bff", rect(20, 42, 12, 18, 2, fill=w, stroke=OUTLINE, sw=3) +
                           rect(34, 30, 12, 30, 2, fill="#ffd23f", stroke=OUTLINE, sw=3) +
                           rect(48, 48, 12, 12, 2, fill=w, stroke=OUTLINE, sw=3)),
        "icon_share": _disc("#3ec6e0", circle(28, 40, 7, fill=w, stroke=OUTLINE, sw=3) +
                            circle(52, 28, 7, fill=w, stroke=OUTLINE, sw=3) +
                            circle(52, 54, 7, fill=w, stroke=OUTLINE, sw=3) +
                            path("M34,37 L46,31 M34,43 L46,51", fill=None, stroke=w, sw=4)),
        "icon_home": _disc("#ffb52e", path("M40,18 L62,38 L56,38 L56,60 L24,60 L24,38 L18,38 Z", fill=w,
                                           stroke=OUTLINE, sw=3) + rect(35, 46, 10, 14, 2, fill="#ffb52e")),
        "icon_pause": _disc("#4a8dff", rect(27, 22, 9, 34, 3, fill=w, stroke=OUTLINE, sw=2.5) +
                            rect(44, 22, 9, 34, 3, fill=w, stroke=OUTLINE, sw=2.5)),
        "icon_play": _disc("#49c96b", poly([(32, 22), (32, 56), (58, 39)], fill=w, stroke=OUTLINE, sw=3)),
        "icon_close": _disc("#ff5a5f", path("M28,26 L52,50 M52,26 L28,50", fill=None, stroke=OUTLINE, sw=11) +
                            path("M28,26 L52,50 M52,26 L28,50", fill=None, stroke=w, sw=6)),
        "icon_back": _disc("#4a8dff", path("M46,22 L28,38 L46,54", fill=None, stroke=OUTLINE, sw=11) +
                           path("M46,22 L28,38 L46,54", fill=None, stroke=w, sw=6)),
        "icon_arrow_l": arrow(-1),
        "icon_arrow_r": arrow(1),
        "icon_info": _disc("#3ec6e0", circle(40, 24, 5, fill=w) + rect(35, 33, 10, 24, 4, fill=w)),
        "icon_cloud_up": _disc("#6fc3ff", cloud(w) + path("M40,58 L40,38 M32,46 L40,38 L48,46", fill=None,
                                                          stroke="#3a7bd5", sw=4)),
        "icon_cloud_down": _disc("#6fc3ff", cloud(w) + path("M40,36 L40,56 M32,48 L40,56 L48,48", fill=None,
                                                            stroke="#3a7bd5", sw=4)),
        "icon_lang": _disc("#49c96b", circle(40, 39, 18, fill=w, stroke=OUTLINE, sw=3) +
                           ellipse(40, 39, 8, 18, fill=None, stroke="#49c96b", sw=2.5) +
                           path("M22,39 L58,39 M26,29 L54,29 M26,49 L54,49", fill=None, stroke="#49c96b", sw=2.5)),
        "icon_credits": _disc("#ff7eb6", path(rounded_star_path(40, 40, 20, 9), fill=w, stroke=OUTLINE, sw=3)),
        "icon_rate": _disc("#ffb52e", path(rounded_star_path(40, 41, 22, 10), fill="#fff6b0", stroke=OUTLINE, sw=3)),
        "icon_gift": _disc("#9b6bff", rect(22, 36, 36, 24, 4, fill=w, stroke=OUTLINE, sw=3) +
                           rect(20, 28, 40, 10, 4, fill="#ffd23f", stroke=OUTLINE, sw=3) +
                           rect(36, 28, 8, 32, 1, fill="#ff5a5f")),
        "icon_trophy": trophy(),
        "icon_clock": _disc("#8e96b8", circle(40, 39, 20, fill=w, stroke=OUTLINE, sw=3) +
                            path("M40,27 L40,39 L49,44", fill=None, stroke=OUTLINE, sw=4)),
        "icon_plus": _disc("#49c96b", path("M40,24 L40,54 M25,39 L55,39", fill=None, stroke=OUTLINE, sw=12) +
                           path("M40,24 L40,54 M25,39 L55,39", fill=None, stroke=w, sw=7)),
        "icon_check": _disc("#49c96b", path("M26,40 l10,10 l20,-22", fill=None, stroke=OUTLINE, sw=11) +
                            path("M26,40 l10,10 l20,-22", fill=None, stroke=w, sw=6)),
        "icon_heart": heart(),
        "icon_star": doc(S, S, path(rounded_star_path(40, 42, 34, 16), fill="#ffd23f", stroke=OUTLINE, sw=4)),
        "icon_kova": family_icon(0),
        "icon_lumi": family_icon(5),
        "icon_special": family_icon(11),
    }
    return list(icons.items())


def gear(cx, cy, r, fill):
    pts = []
    for i in range(16):
        rr = r if i % 2 == 0 else r * 0.78
        for da in (-7, 7):
            a = math.radians(i * 22.5 + da)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill=fill, stroke=OUTLINE, sw=3)


def cloud(fill):
    return path("M22,48 C14,48 14,36 22,35 C22,26 34,22 39,29 C44,20 58,24 57,34 C66,34 66,48 58,48 Z", fill=fill,
                stroke=OUTLINE, sw=3)


def arrow(direction):
    defs = Defs("ar")
    if direction < 0:
        pts = [(10, 40), (48, 8), (48, 26), (70, 26), (70, 54), (48, 54), (48, 72)]
    else:
        pts = [(70, 40), (32, 8), (32, 26), (10, 26), (10, 54), (32, 54), (32, 72)]
    return doc(S, S, poly(pts, fill=defs.linear([(0, "#fff6b0"), (1, "#ffb52e")]), stroke=OUTLINE, sw=5), defs)


def trophy(color="#ffc93c"):
    defs = Defs("tr")
    body = path("M22,14 L58,14 L56,36 C54,48 46,52 40,52 C34,52 26,48 24,36 Z",
                fill=defs.linear([(0, tint(color, 0.35)), (1, shade(color, 0.1))]), stroke=OUTLINE, sw=4)
    body += path("M22,20 C8,20 10,38 24,36 M58,20 C72,20 70,38 56,36", fill=None, stroke=OUTLINE, sw=4)
    body += rect(34, 52, 12, 10, 2, fill=shade(color, 0.2), stroke=OUTLINE, sw=3)
    body += rect(24, 62, 32, 10, 4, fill="#8e6bff", stroke=OUTLINE, sw=3.5)
    body += path("M30,20 L30,34", fill=None, stroke="#ffffff", sw=3.5, opacity=0.7)
    return doc(S, S, body, defs)


def heart(color="#ff5a6e"):
    defs = Defs("ht")
    d = "M40,68 C16,52 8,40 8,28 C8,16 18,10 26,10 C33,10 38,14 40,20 C42,14 47,10 54,10 C62,10 72,16 72,28 " \
        "C72,40 64,52 40,68 Z"
    body = path(d, fill=defs.linear([(0, tint(color, 0.3)), (1, color)]), stroke=OUTLINE, sw=4.5)
    body += path("M18,24 C18,18 24,16 28,18", fill=None, stroke="#ffffff", sw=4, opacity=0.7)
    return doc(S, S, body, defs)


def family_icon(idx):
    row = characters.character_by_idx(idx)
    return characters.portrait_svg(row[1], row[3], 80)


# ---------------------------------------------------------------- boosts

BOOST_COLORS = {0: "#c9c2d8", 1: "#ff7a6b", 2: "#ff5a8a", 3: "#ffc93c", 4: "#49c96b", 5: "#ff6b6b", 6: "#6fc3ff",
                7: "#ff9f1c"}


def boost_icon(k, greyed=False):
    """Boost icons: 0 none, 1 jetpack, 2 bonus life, 3 trophy (score), 4 wallet (coins), 5 magnet, 6 time-up
    shortener, 7 fever."""
    defs = Defs("bo")
    size = 110
    back = BOOST_COLORS[k]
    body = rect(4, 4, size - 8, size - 8, 28, fill=shade(back, 0.3), stroke=OUTLINE, sw=5)
    body += rect(7, 7, size - 14, size - 20, 25, fill=defs.radial([(0, tint(back, 0.7)), (1, tint(back, 0.15))]))
    body += rect(18, 12, size - 36, 8, 4, fill="#ffffff", opacity=0.45)
    inner = ""
    if k == 0:
        inner = path("M42,44 C42,32 68,32 68,46 C68,56 55,56 55,66 M55,78 L55,79", fill=None, stroke="#ffffff", sw=9)
        inner = path("M42,44 C42,32 68,32 68,46 C68,56 55,56 55,66 M55,78 L55,79", fill=None, stroke=OUTLINE,
                     sw=14) + inner
    elif k == 1:
        inner = embed(pickups.jetpack(), 15, 14, 1.0)
    elif k == 2:
        inner = embed(heart(), 15, 18, 1.0) + plus(80, 30)
    elif k == 3:
        inner = embed(trophy(), 15, 14, 1.0)
    elif k == 4:
        inner = wallet()
    elif k == 5:
        inner = embed(pickups.magnet(), 15, 20, 1.0)
    elif k == 6:
        inner = stopwatch() + minus(82, 30)
    elif k == 7:
        inner = embed(pickups.fever_point(), 23, 22, 1.0)
    body += inner
    svg = doc(size, size, body, defs)
    return greyed_svg(svg) if greyed else svg


def embed(svg, x, y, k):
    inner = svg[svg.index(">") + 1:svg.rindex("</svg>")]
    return group(inner, "translate(%g %g) scale(%g)" % (x, y, k))


def plus(x, y):
    return circle(x, y, 14, fill="#49c96b", stroke=OUTLINE, sw=3.5) + \
        path("M%g,%g l0,14 M%g,%g l14,0" % (x, y - 7, x - 7, y), fill=None, stroke="#ffffff", sw=4)


def minus(x, y):
    return circle(x, y, 14, fill="#ff5a5f", stroke=OUTLINE, sw=3.5) + \
        path("M%g,%g l14,0" % (x - 7, y), fill=None, stroke="#ffffff", sw=4)


def wallet():
    out = rect(20, 34, 70, 50, 10, fill="#3cb95a", stroke=OUTLINE, sw=4.5)
    out += rect(20, 34, 70, 14, 7, fill="#7de36b", stroke=OUTLINE, sw=3.5)
    out += rect(60, 52, 34, 20, 8, fill="#2e9a4a", stroke=OUTLINE, sw=3.5) + circle(70, 62, 4, fill="#ffd23f")
    defs = Defs("wl")
    out = group(pickups.coin_body(defs, 0, 0, 13), "translate(40 30)") + out
    return "<defs>%s</defs>" % "".join(defs.items) + out


def stopwatch():
    out = rect(49, 16, 12, 10, 3, fill="#ffd23f", stroke=OUTLINE, sw=3)
    out += circle(55, 58, 30, fill="#ffd23f", stroke=OUTLINE, sw=4.5)
    out += circle(55, 58, 23, fill="#ffffff", stroke=OUTLINE, sw=3)
    out += path("M55,42 L55,58 L66,64", fill=None, stroke="#e0313a", sw=4.5)
    return out


def greyed_svg(svg):
    """Grey form of a picture: every colour in it desaturated, outlines kept."""
    import re

    def repl(m):
        c = m.group(0)
        if c.lower() == OUTLINE:
            return c
        return grey(c)

    return re.sub(r"#[0-9a-fA-F]{6}\b", repl, svg)


# ---------------------------------------------------------------- attendance

DEFAULT_COIN_DAYS = [10, 20, 30, 50, 80, 100, 150, 200, 250, 300, 500, 1000]


def coin_pile(value):
    """A day's coin reward: a pile that grows with the amount, and the amount on a ribbon."""
    defs = Defs("cp")
    size = 110
    n = 1 if value < 50 else 2 if value < 100 else 3 if value < 300 else 4 if value < 1000 else 5
    spots = [(55, 50), (38, 60), (72, 60), (46, 38), (64, 36)][:n]
    body = circle(55, 52, 46, fill=defs.radial([(0, "#fff6b0", 0.9), (1, "#fff6b0", 0)]))
    for (x, y) in sorted(spots, key=lambda p: p[1]):
        body += pickups.coin_body(defs, x, y, 20)
    label = str(value)
    body += rect(55 - 12 - len(label) * 7, 78, 24 + len(label) * 14, 26, 13, fill="#ff7a1c", stroke=OUTLINE, sw=3.5)
    body += text(55, 98, label, 20, fill="#ffffff")
    return doc(size, size, body, defs)


def attendance_icons(ctx):
    """Names and pictures of the day icons, following the rows of the attendance table."""
    out = {}
    for row in characters.CHARACTERS:  # character days: "{idx:02d}"
        out["%02d" % row[0]] = characters.portrait_svg(row[1], row[3], 110)
    coin_values = set(DEFAULT_COIN_DAYS)
    week2 = set()
    for i, r in enumerate(ctx.attend_rows):
        rtype, value = r.get("reward_type"), r.get("reward_value")
        if not isinstance(value, int):
            continue
        if rtype in (0, "COIN") and i < 7:
            coin_values.add(value)
        if i >= 7 and rtype in (0, "COIN", 1, "CHAR", 2, "BOOST"):
            week2.add((rtype, value))
    for v in sorted(coin_values):
        out["boost_00%d" % v] = coin_pile(v)
    for rtype, v in sorted(week2, key=str):
        name = "boost_000%d" % v
        if 0 <= v <= 7 and rtype in (2, "BOOST"):
            continue  # the boost icon itself
        if name in ("boost_000%d" % k for k in range(8)):
            continue  # cannot override a boost icon; the table should avoid these values
        if rtype in (1, "CHAR"):
            row = characters.character_by_idx(v)
            if row:
                out[name] = characters.portrait_svg(row[1], row[3], 110)
        elif rtype in (0, "COIN"):
            out[name] = coin_pile(v)
    return out


def sprites(ctx):
    out = [("Icon_Coin", coin_icon(48)), ("coinicon_jp", coin_icon(40)), ("icon_coin_big", coin_icon(96)),
           ("icon_char_ads_2jp", ad_icon()), ("Icon_Ads6", ad_icon("#aab0bf", clock=True)),
           ("icon_char_lock_jp", lock_icon()), ("icon_ad_on_jp", ad_badge()),
           ("Icon_Bgm_On", music_icon(True)), ("Icon_Bgm_Off", music_icon(False)),
           ("Icon_Music_On", speaker_icon(True)), ("Icon_Music_Off", speaker_icon(False))]
    svg, border = ad_tag()
    out.append(("bg_ads_1jp", svg, border))
    out += menu_icons()
    for k in range(8):
        out.append(("boost_%04d" % k, boost_icon(k)))
        out.append(("boost_%04d_Grey" % k, boost_icon(k, True)))
    for idx, family, atlas, look in characters.CHARACTERS:
        out.append(("%s_%s" % (atlas, characters.IMAGE_TYPE), characters.portrait_svg(family, look, 120)))
        out.append(("%s_%s_Grey" % (atlas, characters.IMAGE_TYPE),
                    greyed_svg(characters.portrait_svg(family, look, 120))))
    out += sorted(attendance_icons(ctx).items())
    return out
