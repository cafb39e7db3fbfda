"""Screen furniture: buttons, panels, frames, tabs, gauges, the reward box, the chest, medals and badges.

Stretchable pieces carry nine-slice insets (border = left, top, right, bottom in pixels): the corners and the
lip stay put while the middle stretches, so one small picture serves every button and panel size.
"""

import math

from svg import (OUTLINE, Defs, circle, doc, ellipse, group, mix, path, poly, rect, rounded_star_path, shade,
                 star, text, tint)

BUTTONS = {
    # name: face colour
    "btn_gr_jp": "#2fc7a4",      # enabled
    "btn_bg_g_1_jp": "#b4b9c6",  # disabled
    "btn_bg_09_jp": "#ff9f2e",   # in use
    "btn_pk_jp": "#f26fb4",      # maximum level
    "btn_blue": "#4a8dff",
    "btn_yellow": "#ffc93c",
    "btn_red": "#ff5a5f",
    "btn_purple": "#9b6bff",
    "btn_white": "#f4f1ea",
}


def button(color, w=200, h=84, r=24):
    """A chunky rounded button: outline, darker lip below, glossy face and a light rim."""
    defs = Defs("b")
    lip = shade(color, 0.3)
    face = defs.linear([(0, tint(color, 0.25)), (0.55, color), (1, shade(color, 0.06))])
    out = rect(3, 3, w - 6, h - 6, r, fill=lip, stroke=OUTLINE, sw=5)
    out += rect(5, 5, w - 10, h - 18, r - 2, fill=face)
    out += rect(16, 10, w - 32, 12, 6, fill="#ffffff", opacity=0.38)
    out += circle(w - 24, h - 30, 4, fill="#ffffff", opacity=0.35)
    return doc(w, h, out, defs), [r + 6, r + 4, r + 6, r + 14]


def toggle(on):
    """The settings switch background: a pill with its knob at the on or off end."""
    defs = Defs("t")
    w, h = 140, 64
    color = "#49c96b" if on else "#aab0bf"
    out = rect(3, 3, w - 6, h - 6, 29, fill=shade(color, 0.3), stroke=OUTLINE, sw=4.5)
    out += rect(5, 5, w - 10, h - 14, 27, fill=defs.linear([(0, tint(color, 0.2)), (1, color)]))
    kx = w - 34 if on else 34
    out += circle(kx, h / 2 - 2, 21, fill="#ffffff", stroke=OUTLINE, sw=4)
    out += circle(kx - 6, h / 2 - 8, 6, fill="#ffffff", opacity=0.9)
    return doc(w, h, out, defs), [32, 30, 32, 30]


def circle_button(color, size=96):
    defs = Defs("c")
    c = size / 2
    out = circle(c, c + 2, c - 4, fill=shade(color, 0.3), stroke=OUTLINE, sw=5)
    out += circle(c, c - 2, c - 8, fill=defs.linear([(0, tint(color, 0.25)), (1, color)]))
    out += ellipse(c - c * 0.25, c - c * 0.45, c * 0.35, c * 0.16, fill="#ffffff", opacity=0.4)
    return doc(size, size, out, defs)


def panel(fill, w=160, h=160, r=30, sw=5, lip=True, inner=None, opacity=1.0, stroke=OUTLINE):
    defs = Defs("p")
    out = ""
    if lip:
        out += rect(3, 3, w - 6, h - 6, r, fill=shade(fill, 0.22), stroke=stroke, sw=sw, opacity=opacity)
        out += rect(sw, sw, w - 2 * sw, h - 2 * sw - 8, r - 3, fill=fill, opacity=opacity)
    else:
        out += rect(3, 3, w - 6, h - 6, r, fill=fill, stroke=stroke, sw=sw, opacity=opacity)
    if inner:
        out += rect(16, 16, w - 32, h - 40, r - 12, fill=inner)
    return doc(w, h, out, defs), [r + 8, r + 8, r + 8, r + 14]


def popup_panel():
    """The big popup board: cream face, a blue header band and a soft inner rim."""
    defs = Defs("pp")
    w, h = 240, 240
    out = rect(3, 3, w - 6, h - 6, 36, fill="#d9c9a8", stroke=OUTLINE, sw=6)
    out += rect(6, 6, w - 12, h - 20, 33, fill=defs.linear([(0, "#fffaf0"), (1, "#fbefd8")]))
    out += rect(18, 18, w - 36, h - 44, 24, fill=None, stroke="#eadcbf", sw=3)
    return doc(w, h, out, defs), [48, 48, 48, 56]


def header_ribbon():
    """Title ribbon across the top of popups; the middle stretches, the folded tails stay."""
    defs = Defs("hr")
    w, h = 300, 96
    col = "#4a8dff"
    out = path("M4,34 L44,34 L44,86 L4,86 L20,60 Z", fill=shade(col, 0.35), stroke=OUTLINE, sw=4.5)
    out += path("M296,34 L256,34 L256,86 L296,86 L280,60 Z", fill=shade(col, 0.35), stroke=OUTLINE, sw=4.5)
    out += rect(30, 10, w - 60, 64, 14, fill=shade(col, 0.25), stroke=OUTLINE, sw=5)
    out += rect(32, 12, w - 64, 52, 12, fill=defs.linear([(0, tint(col, 0.25)), (1, col)]))
    out += rect(44, 16, w - 88, 8, 4, fill="#ffffff", opacity=0.35)
    return doc(w, h, out, defs), [60, 30, 60, 30]


def gauge_bg():
    w, h = 120, 36
    out = rect(2.5, 2.5, w - 5, h - 5, 15.5, fill="#3a2f55", stroke=OUTLINE, sw=5)
    out += rect(7, 7, w - 14, h - 17, 10, fill="#ffffff", opacity=0.08)
    return doc(w, h, out), [18, 16, 18, 16]


def gauge_fill(colors):
    defs = Defs("gf")
    w, h = 100, 26
    if len(colors) > 2:
        fill = defs.linear([(i / (len(colors) - 1), c) for i, c in enumerate(colors)], x1=0, y1=0, x2=1, y2=0)
    else:
        fill = defs.linear([(0, tint(colors[0], 0.25)), (1, colors[-1])])
    out = rect(1, 1, w - 2, h - 2, 12, fill=fill)
    out += rect(8, 4, w - 16, 6, 3, fill="#ffffff", opacity=0.45)
    return doc(w, h, out, defs), [13, 12, 13, 12]


def gauge_segment(on):
    defs = Defs("gs")
    color = "#ffc93c" if on else "#cfc6d9"
    out = rect(2, 2, 32, 28, 8, fill=shade(color, 0.25), stroke=OUTLINE, sw=3.5)
    out += rect(4, 4, 28, 20, 6, fill=defs.linear([(0, tint(color, 0.3)), (1, color)]))
    if on:
        out += rect(8, 7, 16, 4, 2, fill="#ffffff", opacity=0.55)
    return doc(36, 32, out, defs)


def timeline_marker():
    out = path("M14,2 L26,2 L26,30 L20,40 L14,30 Z", fill="#ffffff", stroke=OUTLINE, sw=3.5)
    out += rect(17, 8, 6, 16, 3, fill="#ff5a5f")
    return doc(40, 44, out)


def tab(on):
    defs = Defs("tb")
    w, h = 180, 90
    color = "#ffffff" if on else "#b9c8e8"
    out = path("M4,%d L4,30 Q4,6 28,6 L152,6 Q176,6 176,30 L176,%d Z" % (h - 2, h - 2), fill=shade(color, 0.15),
               stroke=OUTLINE, sw=5)
    out += path("M8,%d L8,30 Q8,10 28,10 L152,10 Q172,10 172,30 L172,%d Z" % (h - 2, h - 2),
                fill=defs.linear([(0, color), (1, shade(color, 0.04))]))
    if on:
        out += rect(24, 14, 132, 6, 3, fill="#ffd23f")
    return doc(w, h, out, defs), [34, 34, 34, 8]


def card(state):
    """Character card of the shop list: enabled, disabled (dimmed) or locked."""
    defs = Defs("cd")
    w, h = 200, 260
    top = {"on": "#8fd3ff", "off": "#c5cad6", "lock": "#9aa3b8"}[state]
    out = rect(3, 3, w - 6, h - 6, 28, fill="#d6c8ad" if state == "on" else "#a9adb8", stroke=OUTLINE, sw=5)
    out += rect(6, 6, w - 12, h - 18, 25, fill="#fffaf0" if state == "on" else "#e4e6ec")
    out += rect(16, 16, w - 32, 150, 18, fill=defs.linear([(0, tint(top, 0.35)), (1, top)]))
    for (x, y) in [(40, 40), (160, 56), (140, 140)]:
        out += path(rounded_star_path(x, y, 7, 2.5, 4), fill="#ffffff", opacity=0.7)
    if state == "lock":
        out += rect(6, 6, w - 12, h - 18, 25, fill=OUTLINE, opacity=0.35)
    return doc(w, h, out, defs), [36, 36, 36, 40]


def slot(selected=False):
    defs = Defs("sl")
    s = 120
    out = rect(3, 3, s - 6, s - 6, 26, fill="#c9b894", stroke=OUTLINE, sw=5)
    out += rect(6, 6, s - 12, s - 16, 23, fill=defs.radial([(0, "#ffffff"), (1, "#f3e8d2")]))
    if selected:
        out = rect(3, 3, s - 6, s - 6, 26, fill="#ffb52e", stroke=OUTLINE, sw=5)
        out += rect(9, 9, s - 18, s - 22, 20, fill=defs.radial([(0, "#ffffff"), (1, "#fff1c9")]))
    return doc(s, s, out, defs), [30, 30, 30, 34]


def select_marker():
    """Bright ring with corner sparkles, laid over the chosen slot."""
    s = 136
    out = rect(6, 6, s - 12, s - 12, 30, fill=None, stroke="#ffffff", sw=10)
    out += rect(6, 6, s - 12, s - 12, 30, fill=None, stroke="#ffc93c", sw=6)
    for (x, y) in [(12, 12), (s - 12, 12), (12, s - 12), (s - 12, s - 12)]:
        out += path(rounded_star_path(x, y, 12, 3.5, 4), fill="#ffffff", stroke=OUTLINE, sw=1.5)
    return doc(s, s, out), [40, 40, 40, 40]


def day_cell(state):
    """Attendance day cell: open, collected (stamped) or today (glowing)."""
    defs = Defs("dc")
    w, h = 150, 170
    face = {"open": "#fffaf0", "done": "#dfe9f7", "today": "#fff3c4"}[state]
    ring = {"open": "#d9c9a8", "done": "#9fb5d6", "today": "#ffb52e"}[state]
    out = rect(3, 3, w - 6, h - 6, 24, fill=ring, stroke=OUTLINE, sw=5)
    out += rect(8, 8, w - 16, h - 22, 19, fill=defs.linear([(0, "#ffffff"), (1, face)]))
    out += rect(8, 8, w - 16, 32, 16, fill=ring, opacity=0.55)
    if state == "done":
        out += circle(w / 2, h / 2 + 10, 40, fill=None, stroke="#49c96b", sw=7, opacity=0.9)
        out += path("M%g,%g l16,16 l30,-34" % (w / 2 - 24, h / 2 + 10), fill=None, stroke="#49c96b", sw=10)
    return doc(w, h, out, defs), [30, 44, 30, 30]


def reward_slot(on):
    """One slot of the lobby reward box; a watched ad lights one up."""
    defs = Defs("rs")
    s = 44
    if on:
        out = circle(22, 22, 19, fill=defs.radial([(0, "#fff6b0"), (1, "#ffb52e")]), stroke=OUTLINE, sw=3.5)
        out += path(rounded_star_path(22, 23, 11, 5), fill="#ffffff", stroke=shade("#ffb52e", 0.3), sw=1.5)
    else:
        out = circle(22, 22, 19, fill="#5a4f78", stroke=OUTLINE, sw=3.5)
        out += path(rounded_star_path(22, 23, 10, 4.5), fill="#7d74a0")
    return doc(s, s, out, defs)


def reward_box(ready):
    """The reward box that fills with watched ads; ready when full."""
    defs = Defs("rb")
    w, h = 150, 130
    body = "#ff7eb6" if ready else "#b18cff"
    out = ""
    if ready:
        out += circle(75, 70, 62, fill=defs.radial([(0, "#fff6b0", 0.9), (1, "#fff6b0", 0)]))
    out += rect(16, 52, 118, 70, 14, fill=defs.linear([(0, tint(body, 0.2)), (1, shade(body, 0.1))]),
                stroke=OUTLINE, sw=5)
    out += rect(8, 34, 134, 30, 12, fill=tint(body, 0.3), stroke=OUTLINE, sw=5)
    out += rect(64, 34, 22, 88, 4, fill="#ffd23f", stroke=OUTLINE, sw=4)
    out += path("M75,34 C60,6 36,10 44,26 C50,34 66,34 75,34 Z", fill="#ffd23f", stroke=OUTLINE, sw=4)
    out += path("M75,34 C90,6 114,10 106,26 C100,34 84,34 75,34 Z", fill="#ffd23f", stroke=OUTLINE, sw=4)
    out += rect(22, 40, 40, 6, 3, fill="#ffffff", opacity=0.45)
    return doc(w, h, out, defs)


def chest(state):
    """The treasure chest of the reward draws: closed, open (lid up, light pouring out) or lid only."""
    defs = Defs("ch")
    w, h = 220, 200
    wood, band, gold = "#c9773a", "#7a4522", "#ffc93c"
    out = ""
    if state == "open":
        out += path("M60,120 L20,0 L200,0 L160,120 Z", fill=defs.linear([(0, "#fff6b0", 0), (1, "#fff6b0", 0.9)]))
    # base
    out += rect(20, 100, 180, 92, 16, fill=defs.linear([(0, wood), (1, shade(wood, 0.2))]), stroke=OUTLINE, sw=6)
    out += rect(20, 100, 180, 20, 8, fill=band, opacity=0.6)
    for x in (44, 176):
        out += rect(x - 10, 100, 20, 92, 4, fill=gold, stroke=OUTLINE, sw=4)
    if state == "open":
        out += rect(34, 92, 152, 20, 10, fill="#3a2418", stroke=OUTLINE, sw=5)
        for (x, y) in [(70, 92), (104, 86), (140, 92), (88, 80), (122, 78)]:
            out += circle(x, y, 12, fill=gold, stroke=OUTLINE, sw=3.5)
        lid = group(lid_shape(defs, wood, band, gold), "translate(0 -40) rotate(-18 110 60)")
        out = lid + out
    elif state == "closed":
        out += lid_shape(defs, wood, band, gold)
        out += rect(94, 88, 32, 36, 8, fill=gold, stroke=OUTLINE, sw=4.5)
        out += circle(110, 102, 5, fill=OUTLINE) + rect(108, 102, 4, 12, 2, fill=OUTLINE)
    else:  # lid only, for animations that lift it
        return doc(w, 110, lid_shape(defs, wood, band, gold), defs)
    return doc(w, h, out, defs)


def lid_shape(defs, wood, band, gold):
    out = path("M20,104 L20,60 Q20,24 60,24 L160,24 Q200,24 200,60 L200,104 Z",
               fill=defs.linear([(0, tint(wood, 0.2)), (1, wood)]), stroke=OUTLINE, sw=6)
    for x in (44, 176):
        out += path("M%g,104 L%g,28 L%g,28 L%g,104 Z" % (x - 10, x - 10, x + 10, x + 10), fill=gold, stroke=OUTLINE,
                    sw=4)
    out += rect(40, 34, 120, 8, 4, fill="#ffffff", opacity=0.35)
    return out


def rays(size=400, color="#fff6b0"):
    """Rotating light rays behind a reward or a chest that is ready."""
    defs = Defs("ry")
    c = size / 2
    out = circle(c, c, c, fill=defs.radial([(0, color, 0.9), (0.6, color, 0.3), (1, color, 0)]))
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        out += path("M%g,%g L%g,%g L%g,%g Z" % (c, c, c + c * math.cos(a0), c + c * math.sin(a0),
                                                c + c * math.cos(a1), c + c * math.sin(a1)),
                    fill=color, opacity=0.45)
    return doc(size, size, out, defs)


def medal(rank):
    defs = Defs("md")
    col = {1: "#ffc93c", 2: "#cfd8e6", 3: "#e09a5a"}[rank]
    out = path("M24,4 L40,40 L30,48 L12,12 Z", fill="#4a8dff", stroke=OUTLINE, sw=3.5)
    out += path("M64,4 L48,40 L58,48 L76,12 Z", fill="#ff5a5f", stroke=OUTLINE, sw=3.5)
    out += circle(44, 64, 28, fill=defs.linear([(0, tint(col, 0.35)), (1, shade(col, 0.15))]), stroke=OUTLINE, sw=4.5)
    out += circle(44, 64, 20, fill=None, stroke=shade(col, 0.25), sw=3)
    out += text(44, 74, str(rank), 28, fill=shade(col, 0.45))
    out += path("M26,54 A20,20 0 0 1 40,42", fill=None, stroke="#ffffff", sw=3, opacity=0.7)
    return doc(88, 96, out, defs)


def badge_new():
    defs = Defs("bn")
    out = rect(3, 3, 74, 38, 19, fill=defs.linear([(0, "#ff7a6b"), (1, "#e0313a")]), stroke=OUTLINE, sw=4)
    out += text(40, 31, "NEW", 22, fill="#ffffff", stroke=shade("#e0313a", 0.3), sw=3)
    return doc(80, 44, out, defs)


def badge_dot():
    defs = Defs("bd")
    out = circle(20, 20, 16, fill=defs.linear([(0, "#ff7a6b"), (1, "#e0313a")]), stroke=OUTLINE, sw=3.5)
    out += rect(17.5, 10, 5, 13, 2.5, fill="#ffffff") + circle(20, 28, 2.8, fill="#ffffff")
    return doc(40, 40, out, defs)


def badge_count():
    defs = Defs("bc")
    out = circle(20, 20, 16, fill=defs.linear([(0, "#ff7a6b"), (1, "#e0313a")]), stroke=OUTLINE, sw=3.5)
    return doc(40, 40, out, defs)


def best_flag():
    """Celebration flag of a new best score (the caption goes on top)."""
    defs = Defs("bf")
    out = rect(10, 8, 8, 120, 4, fill="#8e96b8", stroke=OUTLINE, sw=3.5)
    out += circle(14, 8, 7, fill="#ffd23f", stroke=OUTLINE, sw=3)
    out += path("M18,18 C60,6 90,34 150,18 L140,50 L150,82 C90,98 60,70 18,82 Z",
                fill=defs.linear([(0, "#ff7a6b"), (1, "#e0313a")]), stroke=OUTLINE, sw=4.5)
    out += path(rounded_star_path(78, 50, 20, 9), fill="#ffd23f", stroke=OUTLINE, sw=3)
    return doc(160, 132, out, defs)


def crown():
    defs = Defs("cr")
    out = path("M8,60 L14,18 L36,40 L50,10 L64,40 L86,18 L92,60 Z", fill=defs.linear([(0, "#ffe680"), (1, "#ffb52e")]),
               stroke=OUTLINE, sw=4.5)
    out += rect(8, 56, 84, 14, 5, fill="#ffb52e", stroke=OUTLINE, sw=4)
    for (x, c) in [(30, "#ff5a5f"), (50, "#3ec6e0"), (70, "#49c96b")]:
        out += circle(x, 63, 4.5, fill=c, stroke=OUTLINE, sw=1.8)
    return doc(100, 74, out, defs)


def combo_burst():
    defs = Defs("cb")
    pts = []
    for i in range(24):
        r = 96 if i % 2 == 0 else 72
        a = math.radians(i * 15)
        pts.append((100 + r * math.cos(a), 100 + r * math.sin(a) * 0.55))
    out = poly(pts, fill=defs.radial([(0, "#fff6b0"), (1, "#ffb52e")]), stroke=OUTLINE, sw=4.5)
    return doc(200, 200 * 0.6 + 4, group(out, "translate(0 -44)"), defs)


def fever_icon(hit):
    defs = Defs("fi")
    col = "#ff5ab4" if not hit else "#ffd23f"
    out = circle(40, 40, 36, fill=defs.radial([(0, "#ffffff"), (1, col)]), stroke=OUTLINE, sw=4.5)
    out += path("M40,16 C52,30 60,38 56,50 C53,60 46,64 40,64 C32,64 24,58 24,48 C24,38 32,34 34,24 C37,32 40,34 42,34 "
                "C44,28 42,22 40,16 Z", fill="#ff4d2e", stroke=OUTLINE, sw=3)
    out += path("M40,40 C45,45 48,50 45,55 C42,59 37,59 35,55 C34,50 38,47 40,40 Z", fill="#ffe066")
    if hit:
        for i in range(8):
            a = math.radians(i * 45)
            out += path("M%g,%g L%g,%g" % (40 + 38 * math.cos(a), 40 + 38 * math.sin(a), 40 + 44 * math.cos(a),
                                            40 + 44 * math.sin(a)), fill=None, stroke="#ffffff", sw=3)
    return doc(84, 84, out, defs)


def hud_pill(color="#33277a", opacity=0.6):
    out = rect(2, 2, 116, 60, 30, fill=color, opacity=opacity)
    out += rect(2, 2, 116, 60, 30, fill=None, stroke="#ffffff", sw=3, opacity=0.5)
    return doc(120, 64, out), [32, 30, 32, 30]


def toast():
    out = rect(2, 2, 156, 60, 24, fill="#2b2145", opacity=0.85)
    out += rect(2, 2, 156, 60, 24, fill=None, stroke="#ffd23f", sw=3, opacity=0.9)
    return doc(160, 64, out), [28, 28, 28, 28]


def loading_spinner():
    out = ""
    for i in range(8):
        a = math.radians(i * 45 - 90)
        out += circle(48 + 32 * math.cos(a), 48 + 32 * math.sin(a), 4 + i * 0.9, fill="#ffffff", stroke=OUTLINE, sw=2,
                      opacity=0.3 + i * 0.09)
    return doc(96, 96, out)


def tutorial_hand():
    defs = Defs("th")
    d = ("M34,18 C34,10 46,10 46,18 L46,52 C48,46 60,46 60,54 C62,48 74,48 74,58 C76,52 88,54 88,64 L88,92 "
         "C88,110 76,122 60,122 C44,122 34,114 28,102 L12,74 C8,66 18,58 26,66 L34,76 Z")
    out = path(d, fill=defs.linear([(0, "#ffffff"), (1, "#ffe3cc")]), stroke=OUTLINE, sw=5)
    out += path("M46,52 L46,70 M60,54 L60,70 M74,58 L74,72", fill=None, stroke="#e0bfa5", sw=3)
    return doc(100, 126, out, defs)


def tap_ring():
    out = circle(60, 60, 52, fill=None, stroke="#ffffff", sw=8, opacity=0.9)
    out += circle(60, 60, 36, fill="#ffffff", opacity=0.35)
    return doc(120, 120, out)


def arrow_hint():
    defs = Defs("ah")
    out = path("M40,4 L76,44 L54,44 L54,88 L26,88 L26,44 L4,44 Z", fill=defs.linear([(0, "#fff6b0"), (1, "#ffb52e")]),
               stroke=OUTLINE, sw=5)
    return doc(80, 92, out, defs)


def solid(color, size=8):
    return doc(size, size, rect(0, 0, size, size, 0, fill=color)), [3, 3, 3, 3]


def dim_round():
    out = rect(0, 0, 64, 64, 20, fill="#000000", opacity=0.5)
    return doc(64, 64, out), [22, 22, 22, 22]


def divider():
    out = rect(2, 4, 196, 6, 3, fill="#e4d6b8") + circle(100, 7, 6, fill="#ffc93c", stroke=OUTLINE, sw=2.5)
    return doc(200, 14, out), [10, 0, 10, 0]


def quest_stamp():
    """A 'cleared' stamp: a green check in a rosette, no words so it reads in every language."""
    out = ""
    pts = []
    for i in range(32):
        r = 54 if i % 2 == 0 else 48
        a = math.radians(i * 11.25)
        pts.append((60 + r * math.cos(a), 60 + r * math.sin(a)))
    out += poly(pts, fill="#49c96b", stroke=OUTLINE, sw=4)
    out += circle(60, 60, 38, fill=None, stroke="#ffffff", sw=4)
    out += path("M40,60 l14,14 l28,-30", fill=None, stroke="#ffffff", sw=10)
    return doc(120, 120, out)


def star_rating(on):
    defs = Defs("st")
    col = "#ffc93c" if on else "#cfc6d9"
    return doc(64, 64, path(rounded_star_path(32, 34, 30, 14), fill=defs.linear([(0, tint(col, 0.3)), (1, col)]),
                            stroke=OUTLINE, sw=4), defs)


def sprites(ctx):
    out = []
    for name, color in BUTTONS.items():
        svg, border = button(color)
        out.append((name, svg, border))
    for name, on in (("Btn_Bg09", True), ("Btn_Bg15", False)):
        svg, border = toggle(on)
        out.append((name, svg, border))
    for name, color in (("btn_circle_blue", "#4a8dff"), ("btn_circle_yellow", "#ffc93c"),
                        ("btn_circle_red", "#ff5a5f"), ("btn_circle_green", "#2fc7a4"),
                        ("btn_circle_purple", "#9b6bff"), ("btn_circle_white", "#f4f1ea"),
                        ("btn_circle_grey", "#b4b9c6")):
        out.append((name, circle_button(color)))
    svg, border = button("#ffc93c", 320, 120, 36)
    out.append(("btn_start", svg, border))
    for name, (svg, border) in {
        "panel_popup": popup_panel(),
        "panel_header": header_ribbon(),
        "panel_inner": panel("#eaf4ff", 120, 120, 22, 4, lip=False, stroke="#b9d3ee"),
        "panel_cream": panel("#fffaf0", 120, 120, 22, 4, lip=True),
        "panel_blue": panel("#8fd3ff", 120, 120, 24, 5),
        "panel_dark": panel("#2b2145", 120, 120, 26, 4, lip=False, opacity=0.8, stroke="#ffffff"),
        "panel_row": panel("#fffaf0", 160, 90, 22, 4),
        "panel_row_me": panel("#fff1b8", 160, 90, 22, 4),
        "panel_quest": panel("#e9fbe9", 160, 120, 24, 4),
        "frame_card": card("on"),
        "frame_card_disable": card("off"),
        "frame_card_lock": card("lock"),
        "frame_slot": slot(False),
        "frame_slot_on": slot(True),
        "frame_select": select_marker(),
        "frame_day": day_cell("open"),
        "frame_day_done": day_cell("done"),
        "frame_day_today": day_cell("today"),
        "tab_on": tab(True),
        "tab_off": tab(False),
        "gauge_bg": gauge_bg(),
        "gauge_fill_green": gauge_fill(["#7de36b", "#3cb95a"]),
        "gauge_fill_blue": gauge_fill(["#6fc3ff", "#3a7bd5"]),
        "gauge_fill_fever": gauge_fill(["#ff5a8a", "#ff9f1c", "#ffd23f", "#6ed36a", "#3ec6e0", "#9b5de5"]),
        "gauge_fill_timeup": gauge_fill(["#ffb03a", "#ff4d2e"]),
        "gauge_fill_gold": gauge_fill(["#ffe680", "#ffb52e"]),
        "hud_pill": hud_pill(),
        "panel_toast": toast(),
        "white": solid("#ffffff"),
        "black": solid("#000000"),
        "dim_round": dim_round(),
        "divider": divider(),
    }.items():
        out.append((name, svg, border))
    out += [("gauge_seg_on", gauge_segment(True)), ("gauge_seg_off", gauge_segment(False)),
            ("gauge_timeline", timeline_marker()),
            ("reward_slot_on", reward_slot(True)), ("reward_slot_off", reward_slot(False)),
            ("reward_box", reward_box(False)), ("reward_box_ready", reward_box(True)),
            ("chest_closed", chest("closed")), ("chest_open", chest("open")), ("chest_lid", chest("lid")),
            ("fx_rays", rays()), ("medal_1", medal(1)), ("medal_2", medal(2)), ("medal_3", medal(3)),
            ("badge_new", badge_new()), ("badge_dot", badge_dot()), ("badge_count", badge_count()),
            ("flag_newbest", best_flag()), ("icon_crown", crown()), ("combo_burst", combo_burst()),
            ("ingame_fevericon", fever_icon(False)), ("ingame_fevericon_hit", fever_icon(True)),
            ("loading_spinner", loading_spinner()), ("tutorial_hand", tutorial_hand()),
            ("tutorial_tap_ring", tap_ring()), ("tutorial_arrow", arrow_hint()), ("quest_clear", quest_stamp()),
            ("star_on", star_rating(True)), ("star_off", star_rating(False))]
    return out
