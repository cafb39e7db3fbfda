"""Big single pictures (720 x 1280 unless noted): stage backgrounds, decoration and tiling layers, the stage
banner, the fever overlay, logos, the intro story, share images and the death scenes.

The climb goes from a meadow village (stage 1) through forest tops, cloud seas, sunset and night to deep
space (stage 12). Each stage has a pair: "a" is the opaque sky with its far scenery, "b" a see-through layer
of nearer scenery drawn over it; "bg_deco_<n>" holds the stage's floating decorations.
"""

import math
import random

import characters
import footholds
from svg import (OUTLINE, Defs, circle, doc, ellipse, group, mix, path, poly, rect, rounded_star_path, shade,
                 smooth_path, text, tint)

W, H = 720, 1280
STAGES = 12

# top colour, bottom colour of each stage's sky
SKIES = {
    1: ("#7fd0ff", "#d8f4ff"), 2: ("#6cc2ff", "#c9f0ff"), 3: ("#8ac8ff", "#ffe9c7"), 4: ("#77b8ff", "#e6f3ff"),
    5: ("#ff9a8b", "#ffd29a"), 6: ("#a99cff", "#ffc7e6"), 7: ("#5b5bb8", "#e9a0c8"), 8: ("#1f2a6b", "#4a4f9e"),
    9: ("#0f2a4a", "#1f5a6e"), 10: ("#0b1640", "#3a6fc8"), 11: ("#0a0d2a", "#24205a"), 12: ("#150a30", "#3a1655"),
}


# ------------------------------------------------------------------ building blocks

def sky(defs, top, bottom, w=W, h=H):
    return rect(0, 0, w, h, 0, fill=defs.linear([(0, top), (1, bottom)]))


def cloud(x, y, s, fill="#ffffff", opacity=1.0, shadow=True):
    """A puffy cloud: overlapping circles on a flat base, with a soft underside."""
    parts = [(0, 0, 38), (42, -18, 48), (92, -6, 40), (126, 8, 28), (-34, 12, 26)]
    base = "".join(circle(x + dx * s, y + dy * s, r * s, fill=fill) for dx, dy, r in parts)
    base += rect(x - 52 * s, y, 200 * s, 36 * s, 18 * s, fill=fill)
    out = ""
    if shadow:
        out += group("".join(circle(x + dx * s, y + dy * s + 8 * s, r * s, fill="#b9c8e8") for dx, dy, r in parts) +
                     rect(x - 52 * s, y + 8 * s, 200 * s, 36 * s, 18 * s, fill="#b9c8e8"), opacity=0.6 * opacity)
    out += group(base, opacity=opacity)
    return out


def hills(defs, y, color, amp, seed, w=W, h=H, n=5):
    rng = random.Random(seed)
    pts = [(-40, y)]
    for i in range(1, n):
        pts.append((w * i / n + rng.uniform(-30, 30), y - rng.uniform(0.3, 1.0) * amp))
    pts.append((w + 40, y))
    d = smooth_path(pts, closed=False) + " L%g,%g L%g,%g Z" % (w + 40, h + 10, -40, h + 10)
    return path(d, fill=defs.linear([(0, tint(color, 0.1)), (1, shade(color, 0.15))]))


def tree(x, y, s, color="#4fbf5a"):
    out = rect(x - 6 * s, y - 10 * s, 12 * s, 34 * s, 4 * s, fill="#8a5a38", stroke=OUTLINE, sw=3)
    out += circle(x, y - 30 * s, 30 * s, fill=color, stroke=OUTLINE, sw=3)
    out += circle(x - 10 * s, y - 40 * s, 10 * s, fill=tint(color, 0.3), opacity=0.8)
    return out


def house(x, y, s, wall, roof):
    out = rect(x, y - 50 * s, 60 * s, 50 * s, 4, fill=wall, stroke=OUTLINE, sw=3)
    out += poly([(x - 8 * s, y - 48 * s), (x + 30 * s, y - 84 * s), (x + 68 * s, y - 48 * s)], fill=roof, stroke=OUTLINE,
                sw=3)
    out += rect(x + 22 * s, y - 26 * s, 16 * s, 26 * s, 3, fill="#8a5a38", stroke=OUTLINE, sw=2.5)
    out += rect(x + 6 * s, y - 40 * s, 12 * s, 12 * s, 2, fill="#fff3b0", stroke=OUTLINE, sw=2)
    out += rect(x + 42 * s, y - 40 * s, 12 * s, 12 * s, 2, fill="#fff3b0", stroke=OUTLINE, sw=2)
    return out


def stars(seed, n, y0, y1, color="#ffffff", big=0.15, w=W):
    rng = random.Random(seed)
    out = ""
    for _ in range(n):
        x, y = rng.uniform(0, w), rng.uniform(y0, y1)
        r = rng.uniform(1.0, 2.6)
        if rng.random() < big:
            out += path(rounded_star_path(x, y, r * 4, r * 1.1, 4), fill=color, opacity=rng.uniform(0.7, 1))
        else:
            out += circle(x, y, r, fill=color, opacity=rng.uniform(0.4, 1))
    return out


def moon(x, y, r):
    out = circle(x, y, r * 1.6, fill="#fff6d0", opacity=0.15)
    out += circle(x, y, r, fill="#fff3c4", stroke=OUTLINE, sw=4)
    for (dx, dy, rr) in [(-0.3, -0.2, 0.18), (0.25, 0.2, 0.12), (0.1, -0.4, 0.08)]:
        out += circle(x + dx * r, y + dy * r, rr * r, fill="#f0dfa0")
    return out


def sun(defs, x, y, r, color="#fff0a0"):
    out = circle(x, y, r * 2.2, fill=defs.radial([(0, color, 0.8), (1, color, 0)]))
    out += circle(x, y, r, fill=color, stroke="#ffb52e", sw=4)
    return out


def planet(defs, x, y, r, color, ring=None):
    out = ""
    if ring:
        out += ellipse(x, y, r * 1.8, r * 0.45, fill=None, stroke=ring, sw=r * 0.14, opacity=0.9)
    out += circle(x, y, r, fill=defs.radial([(0, tint(color, 0.4)), (1, shade(color, 0.2))], cx=0.35, cy=0.35),
                  stroke=OUTLINE, sw=4)
    out += path("M%g,%g Q%g,%g %g,%g" % (x - r * 0.8, y - r * 0.1, x, y + r * 0.2, x + r * 0.85, y - r * 0.2),
                fill=None, stroke=shade(color, 0.15), sw=r * 0.12, opacity=0.6)
    if ring:  # front half of the ring
        out += path("M%g,%g A%g,%g 0 0 0 %g,%g" % (x - r * 1.8, y, r * 1.8, r * 0.45, x + r * 1.8, y), fill=None,
                    stroke=ring, sw=r * 0.14)
    return out


def balloon(x, y, s, color):
    out = path("M%g,%g L%g,%g M%g,%g L%g,%g" % (x - 14 * s, y + 30 * s, x - 10 * s, y + 54 * s, x + 14 * s,
                                                 y + 30 * s, x + 10 * s, y + 54 * s), fill=None, stroke=OUTLINE, sw=2)
    out += path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        x, y + 36 * s, x - 44 * s, y + 4 * s, x - 36 * s, y - 44 * s, x, y - 44 * s, x + 36 * s, y - 44 * s,
        x + 44 * s, y + 4 * s, x, y + 36 * s), fill=color, stroke=OUTLINE, sw=3.5)
    out += path("M%g,%g C%g,%g %g,%g %g,%g" % (x, y - 44 * s, x - 14 * s, y - 20 * s, x - 12 * s, y + 10 * s, x,
                                                 y + 36 * s), fill=None, stroke="#ffffff", sw=3, opacity=0.6)
    out += rect(x - 11 * s, y + 52 * s, 22 * s, 16 * s, 4, fill="#b5835a", stroke=OUTLINE, sw=2.5)
    return out


def bird(x, y, s, color=OUTLINE):
    return path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g" % (x - 14 * s, y, x - 7 * s, y - 8 * s, x, y, x + 7 * s, y - 8 * s,
                                                       x + 14 * s, y), fill=None, stroke=color, sw=3)


def castle(x, y, s):
    out = ""
    for (dx, w, h, c) in [(-90, 50, 120, "#f3e6ff"), (40, 50, 140, "#f3e6ff"), (-40, 80, 170, "#ffffff")]:
        out += rect(x + dx * s, y - h * s, w * s, h * s, 4, fill=c, stroke=OUTLINE, sw=3)
        out += poly([(x + (dx - 8) * s, y - h * s), (x + (dx + w / 2) * s, y - (h + 60) * s),
                     (x + (dx + w + 8) * s, y - h * s)], fill="#9b6bff", stroke=OUTLINE, sw=3)
        out += rect(x + (dx + w / 2 - 7) * s, y - (h - 30) * s, 14 * s, 20 * s, 7 * s, fill="#ffd23f", stroke=OUTLINE,
                    sw=2)
    out += path("M%g,%g L%g,%g L%g,%g" % (x, y - 230 * s, x, y - 260 * s, x + 24 * s, y - 252 * s), fill="#ff5a5f",
                stroke=OUTLINE, sw=2.5)
    return out


def mountains(defs, y, color, seed):
    rng = random.Random(seed)
    out = ""
    x = -60
    while x < W + 60:
        w = rng.uniform(160, 260)
        h = rng.uniform(140, 260)
        out += poly([(x, y), (x + w / 2, y - h), (x + w, y)], fill=color, stroke=shade(color, 0.2), sw=3)
        out += poly([(x + w / 2 - w * 0.12, y - h * 0.76), (x + w / 2, y - h), (x + w / 2 + w * 0.12, y - h * 0.76),
                     (x + w / 2, y - h * 0.68)], fill="#ffffff", opacity=0.9)
        x += w * 0.7
    return out


# ------------------------------------------------------------------ stage pictures

def stage_a(n):
    """The opaque backdrop of stage n."""
    defs = Defs("sa%d" % n)
    top, bottom = SKIES[n]
    out = sky(defs, top, bottom)
    if n >= 7:
        out += stars(n * 31, 40 + n * 12, 0, H * (0.6 if n < 10 else 1.0))
    if n == 1:
        out += sun(defs, 560, 220, 60)
        out += mountains(defs, 980, "#a9c8f0", 3)
        out += hills(defs, 1040, "#9be07a", 120, 11)
    elif n == 2:
        out += sun(defs, 150, 260, 52)
        out += hills(defs, 1120, "#6fcf57", 90, 21)
    elif n == 3:
        out += sun(defs, 520, 900, 80, "#fff3c4")
        out += hills(defs, 1160, "#c9e07a", 70, 31)
    elif n == 4:
        out += cloud(120, 1100, 2.2, opacity=0.9) + cloud(480, 1150, 2.5, opacity=0.9)
    elif n == 5:
        out += sun(defs, 360, 1000, 110, "#fff0b0")
        out += rect(0, 1080, W, 200, 0, fill="#ff8a7a", opacity=0.5)
    elif n == 6:
        out += sun(defs, 600, 220, 48, "#fff6e0")
    elif n == 7:
        out += moon(560, 240, 50)
    elif n == 8:
        out += moon(180, 280, 80)
        out += rect(0, 1160, W, 120, 0, fill="#141a48")
        rng = random.Random(8)
        for i in range(60):
            out += rect(rng.uniform(0, W), rng.uniform(1170, 1270), 4, 4, 1, fill="#ffe680", opacity=0.7)
    elif n == 9:
        for k, c in enumerate(["#5ff2c0", "#9b6bff", "#48d8f0"]):
            pts = [(-40, 300 + k * 160)] + [(i * 140, 260 + k * 160 + math.sin(i + k) * 80) for i in range(1, 6)] + \
                  [(W + 40, 320 + k * 160)]
            out += path(smooth_path(pts, closed=False), fill=None, stroke=c, sw=90 - k * 20, opacity=0.28)
            out += path(smooth_path(pts, closed=False), fill=None, stroke="#ffffff", sw=6, opacity=0.3)
    elif n == 10:
        out += circle(360, 2500, 1320, fill=defs.radial([(0.93, "#6fc3ff", 0.9), (0.97, "#bfe6ff", 0.6),
                                                         (1, "#bfe6ff", 0)]))
        out += circle(360, 2500, 1250, fill="#2f6fd0")
        out += path("M120,1260 C200,1230 300,1240 360,1250 C420,1240 540,1230 640,1262 Z", fill="#49c96b", opacity=0.7)
    elif n == 11:
        out += planet(defs, 520, 320, 90, "#ff9f6b", ring="#ffe0b0")
        out += planet(defs, 140, 900, 46, "#6fc3ff")
    elif n == 12:
        for (x, y, r, c) in [(200, 400, 300, "#ff5ab4"), (520, 800, 340, "#5a7dff"), (300, 1100, 260, "#9b6bff")]:
            out += circle(x, y, r, fill=defs.radial([(0, c, 0.45), (1, c, 0)]))
        out += galaxy(360, 560, 1.0)
    return doc(W, H, out, defs)


def galaxy(x, y, s):
    out = ""
    for arm in range(2):
        pts = []
        for i in range(40):
            a = i * 0.18 + arm * math.pi
            r = 6 + i * 4.2
            pts.append((x + r * math.cos(a) * s, y + r * math.sin(a) * 0.45 * s))
        out += path(smooth_path(pts, closed=False), fill=None, stroke="#ffd6f6", sw=14, opacity=0.35)
        out += path(smooth_path(pts, closed=False), fill=None, stroke="#ffffff", sw=4, opacity=0.6)
    out += ellipse(x, y, 26 * s, 14 * s, fill="#fff6e0", opacity=0.9)
    return out


def stage_b(n):
    """The see-through nearer layer of stage n."""
    defs = Defs("sb%d" % n)
    out = ""
    if n == 1:
        out += hills(defs, 1120, "#7fd05a", 80, 12)
        for i, (x, c, r) in enumerate([(60, "#ffe9c7", "#ff6f61"), (200, "#fff4e0", "#4a8dff"),
                                       (470, "#ffe0ef", "#9b6bff"), (600, "#fff4e0", "#ff9f1c")]):
            out += house(x, 1150 + (i % 2) * 14, 1.0, c, r)
        for x in (150, 340, 420, 690):
            out += tree(x, 1170, 1.1)
        out += cloud(80, 360, 0.9) + cloud(460, 520, 1.1)
    elif n == 2:
        for i in range(8):
            x = i * 100 - 20
            out += circle(x, 1240 - (i % 3) * 40, 110, fill=["#3fae52", "#4fbf5a", "#5fcf68"][i % 3],
                          stroke=OUTLINE, sw=4)
        out += cloud(420, 300, 1.0) + cloud(60, 640, 0.8)
    elif n == 3:
        for (x, y, s) in [(70, 1190, 0.75), (650, 1215, 0.6)]:
            out += windmill(x, y, s)
        out += cloud(300, 420, 1.0) + cloud(-20, 760, 0.9)
    elif n == 4:
        out += cloud(-60, 1180, 2.8) + cloud(380, 1220, 3.0) + cloud(500, 420, 1.0) + cloud(40, 640, 0.9)
    elif n == 5:
        for (x, y, s) in [(80, 520, 1.2), (420, 700, 1.4), (200, 1000, 1.6)]:
            out += cloud(x, y, s, fill="#ffd6c7", opacity=0.95)
    elif n == 6:
        out += cloud(200, 1120, 2.4) + castle(330, 1090, 1.0) + cloud(520, 1180, 1.8) + cloud(480, 400, 0.8, "#fff0fa")
    elif n == 7:
        for (x, y, s) in [(60, 1000, 1.4), (420, 1120, 1.8)]:
            out += cloud(x, y, s, fill="#c7b5f0", opacity=0.8, shadow=False)
    elif n == 8:
        for (x, y, s) in [(420, 900, 1.2), (40, 1140, 1.5)]:
            out += cloud(x, y, s, fill="#6a6fb8", opacity=0.7, shadow=False)
    elif n == 9:
        out += mountains(defs, 1290, "#1f4a5e", 9)
    elif n == 10:
        out += cloud(60, 1200, 1.6, fill="#dfefff", opacity=0.6, shadow=False)
    elif n == 11:
        out += asteroid(120, 420, 30) + asteroid(600, 700, 20) + asteroid(500, 1100, 36)
    elif n == 12:
        out += planet(defs, 590, 1050, 70, "#b18cff", ring="#ffd6f6")
    return doc(W, H, out, defs)


def windmill(x, y, s):
    out = poly([(x - 26 * s, y), (x - 14 * s, y - 150 * s), (x + 14 * s, y - 150 * s), (x + 26 * s, y)], fill="#fff4e0",
               stroke=OUTLINE, sw=3)
    out += rect(x - 10 * s, y - 40 * s, 20 * s, 40 * s, 8, fill="#8a5a38", stroke=OUTLINE, sw=2.5)
    for k in range(4):
        a = k * 90 + 20
        out += group(rect(-8 * s, -110 * s, 16 * s, 100 * s, 4, fill="#ffffff", stroke=OUTLINE, sw=2.5),
                     "translate(%g %g) rotate(%g)" % (x, y - 150 * s, a))
    out += circle(x, y - 150 * s, 10 * s, fill="#ff6f61", stroke=OUTLINE, sw=2.5)
    return out


def asteroid(x, y, r):
    pts = [(x + r * (1 + 0.2 * math.sin(i * 2.3)) * math.cos(i * math.pi / 4),
            y + r * (1 + 0.2 * math.sin(i * 2.3)) * math.sin(i * math.pi / 4)) for i in range(8)]
    return path(smooth_path(pts), fill="#8a7aa8", stroke=OUTLINE, sw=3.5) + \
        circle(x - r * 0.3, y - r * 0.2, r * 0.22, fill="#6f6090") + circle(x + r * 0.3, y + r * 0.3, r * 0.15,
                                                                             fill="#6f6090")


def deco(n):
    """Floating decorations of stage n, on a see-through layer."""
    defs = Defs("dc%d" % n)
    rng = random.Random(100 + n)
    out = ""
    if n <= 3:
        for _ in range(5):
            out += bird(rng.uniform(40, 680), rng.uniform(150, 800), rng.uniform(0.8, 1.4))
        for _ in range(6):
            x, y = rng.uniform(20, 700), rng.uniform(100, 1100)
            out += group(ellipse(0, 0, 10, 5, fill="#ffd23f" if n != 2 else "#7fd66b", stroke=OUTLINE, sw=2),
                         "translate(%g %g) rotate(%g)" % (x, y, rng.uniform(0, 180)))
    elif n <= 6:
        for (x, y, s, c) in [(110, 300, 0.9, "#ff6f61"), (600, 560, 0.7, "#4a8dff"), (220, 900, 0.6, "#ffd23f")]:
            out += balloon(x + rng.uniform(-20, 20), y, s, c if n != 5 else mix(c, "#ff9a8b", 0.3))
        for _ in range(4):
            out += bird(rng.uniform(40, 680), rng.uniform(200, 1000), 1.0, "#ffffff" if n == 6 else OUTLINE)
    elif n <= 9:
        for _ in range(3):
            x, y = rng.uniform(60, 660), rng.uniform(150, 900)
            out += lantern(x, y, rng.uniform(0.8, 1.2))
        out += stars(n * 7, 30, 0, H, "#fff6b0", big=0.5)
    else:
        out += stars(n * 5, 30, 0, H, "#ffffff", big=0.6)
        out += comet(rng.uniform(400, 650), rng.uniform(150, 400))
        if n >= 11:
            out += satellite(140, 760) if n == 11 else ufo(560, 680, 0.8)
    return doc(W, H, out, defs)


def lantern(x, y, s):
    out = circle(x, y, 40 * s, fill="#ffd23f", opacity=0.18)
    out += rect(x - 16 * s, y - 22 * s, 32 * s, 44 * s, 12 * s, fill="#ff7a4a", stroke=OUTLINE, sw=3)
    out += rect(x - 10 * s, y - 16 * s, 20 * s, 32 * s, 8 * s, fill="#ffd27a", opacity=0.8)
    out += rect(x - 12 * s, y - 28 * s, 24 * s, 7 * s, 2, fill="#8a5a38", stroke=OUTLINE, sw=2)
    return out


def comet(x, y):
    out = path("M%g,%g L%g,%g" % (x, y, x - 220, y + 120), fill=None, stroke="#ffffff", sw=10, opacity=0.25)
    out += path("M%g,%g L%g,%g" % (x, y, x - 140, y + 76), fill=None, stroke="#fff6b0", sw=5, opacity=0.6)
    out += circle(x, y, 12, fill="#ffffff", stroke="#fff6b0", sw=4)
    return out


def satellite(x, y):
    out = rect(x - 70, y - 16, 50, 32, 3, fill="#4a8dff", stroke=OUTLINE, sw=3)
    out += rect(x + 20, y - 16, 50, 32, 3, fill="#4a8dff", stroke=OUTLINE, sw=3)
    out += rect(x - 20, y - 22, 40, 44, 8, fill="#d9dfe8", stroke=OUTLINE, sw=3.5)
    out += path("M%g,%g L%g,%g" % (x, y - 22, x + 10, y - 46), fill=None, stroke=OUTLINE, sw=3)
    out += circle(x + 10, y - 48, 5, fill="#ff5a5f", stroke=OUTLINE, sw=2)
    return out


def ufo(x, y, s):
    out = ellipse(x, y - 18 * s, 40 * s, 34 * s, fill="#bfe6ff", stroke=OUTLINE, sw=3.5, opacity=0.95)
    out += ellipse(x, y, 96 * s, 26 * s, fill="#b18cff", stroke=OUTLINE, sw=4)
    for i in range(5):
        out += circle(x - 60 * s + i * 30 * s, y + 4 * s, 6 * s, fill="#ffd23f", stroke=OUTLINE, sw=2)
    return out


def tile(kind):
    """A layer that repeats vertically without a seam: anything crossing an edge is drawn again on the far side."""
    rng = random.Random(7 if kind == "near" else 8)
    items = []
    if kind == "near":
        for _ in range(7):
            side = rng.choice((-1, 1))
            x = rng.uniform(-60, 40) if side < 0 else rng.uniform(600, 700)
            items.append(("cloud", x, rng.uniform(0, H), rng.uniform(0.6, 0.9)))
        for _ in range(16):
            items.append(("spark", rng.uniform(20, 700), rng.uniform(0, H), rng.uniform(4, 8)))
    else:
        for _ in range(9):
            items.append(("cloud", rng.uniform(-40, 640), rng.uniform(0, H), rng.uniform(0.35, 0.55)))
        for _ in range(40):
            items.append(("dot", rng.uniform(0, W), rng.uniform(0, H), rng.uniform(1.5, 3)))
    out = ""
    for (k, x, y, s) in items:
        for dy in (-H, 0, H):
            yy = y + dy
            if yy < -200 or yy > H + 200:
                continue
            if k == "cloud":
                out += cloud(x, yy, s, opacity=0.55 if kind == "near" else 0.35, shadow=False)
            elif k == "spark":
                out += path(rounded_star_path(x, yy, s * 1.8, s * 0.5, 4), fill="#ffffff", opacity=0.6)
            else:
                out += circle(x, yy, s, fill="#ffffff", opacity=0.35)
    return doc(W, H, out)


def stage_banner():
    """The band the climb passes at a new stage: light rising from a ribbon with flags at both ends."""
    defs = Defs("sb")
    out = rect(0, 0, W, H, 0, fill=defs.linear([(0, "#fff6b0", 0), (0.55, "#fff6b0", 0.35), (0.62, "#fff6b0", 0.5),
                                                  (0.7, "#fff6b0", 0)]))
    y = 760
    out += rect(-10, y - 46, W + 20, 92, 0, fill=defs.linear([(0, "#ff7a6b"), (1, "#e0313a")]), stroke=OUTLINE, sw=6)
    out += rect(-10, y - 38, W + 20, 10, 0, fill="#ffffff", opacity=0.35)
    for x in range(30, W, 90):
        out += path(rounded_star_path(x, y + 24, 10, 4), fill="#ffd23f", opacity=0.9)
    for x in (40, W - 40):
        out += rect(x - 5, y - 170, 10, 180, 4, fill="#8e96b8", stroke=OUTLINE, sw=3)
        out += path("M%g,%g L%g,%g L%g,%g Z" % (x, y - 168, x + (60 if x < 360 else -60), y - 146, x, y - 124),
                    fill="#ffd23f", stroke=OUTLINE, sw=3.5)
    return doc(W, H, out, defs)


def fever_overlay():
    """Rainbow glow around the screen edges while fever runs; the middle stays clear."""
    defs = Defs("fo")
    edge = defs.radial([(0, "#ffffff", 0), (0.62, "#ffffff", 0), (0.8, "#ff7ad9", 0.35), (0.9, "#ffd23f", 0.45),
                        (1, "#5ad7ff", 0.65)], cx=0.5, cy=0.5, r=0.72)
    out = rect(0, 0, W, H, 0, fill=edge)
    rng = random.Random(77)
    for _ in range(26):
        side = rng.random()
        x = rng.uniform(0, 90) if side < 0.5 else rng.uniform(630, 720)
        out += path(rounded_star_path(x, rng.uniform(0, H), rng.uniform(8, 16), 3.5, 4), fill="#ffffff", opacity=0.8)
    return doc(W, H, out, defs)


# ------------------------------------------------------------------ logos, story, sharing

def logo(lang):
    """The game's logo in bubbly letters; the tagline is in the logo's language."""
    defs = Defs("lg" + lang)
    w, h = 640, 360
    title = {"kr": "스카이홉", "pt": "Skyhop", "en": "Skyhop"}[lang]
    tagline = {"kr": "하늘 끝까지 점프!", "pt": "Pule até o céu!", "en": "Hop up to the sky!"}[lang]
    size = 128 if lang != "kr" else 118
    out = cloud(120, 250, 1.5) + cloud(360, 262, 1.6)
    fill = defs.linear([(0, "#fff6b0"), (0.5, "#ffc93c"), (1, "#ff8a3d")])
    out += text(320, 210, title, size, fill=OUTLINE, stroke=OUTLINE, sw=34, extra=' transform="translate(0 8)"')
    out += text(320, 210, title, size, fill=fill, stroke=OUTLINE, sw=16)
    out += text(320, 210, title, size, fill="none", stroke="#ffffff", sw=3, extra=' opacity="0.5"')
    out += rect(140, 258, 360, 60, 30, fill="#4a8dff", stroke=OUTLINE, sw=6)
    out += text(320, 300, tagline, 32, fill="#ffffff")
    # the fox mascot hops over the title
    row = characters.character_by_idx(0)
    fox = characters.pose_svg(row[1], row[3], "Foot_Jump_C") + characters.pose_svg(row[1], row[3], "Jump")
    out += embed_many(fox, 510, -6, 0.95)
    out += path(rounded_star_path(90, 60, 22, 9), fill="#ffd23f", stroke=OUTLINE, sw=4)
    out += path(rounded_star_path(40, 130, 12, 5), fill="#ffffff", stroke=OUTLINE, sw=3)
    return doc(w, h, out, defs)


def embed_many(svgs, x, y, k):
    """Places one or more whole SVG documents (concatenated) into a group at (x, y) scaled by k."""
    parts = []
    rest = svgs
    while "<svg" in rest:
        start = rest.index("<svg")
        body_start = rest.index(">", start) + 1
        end = rest.index("</svg>", body_start)
        parts.append(rest[body_start:end])
        rest = rest[end + 6:]
    return group("".join(parts), "translate(%g %g) scale(%g)" % (x, y, k))


def char(idx, body, foot, x, y, k, flip=False):
    row = characters.character_by_idx(idx)
    svgs = characters.pose_svg(row[1], row[3], foot) + characters.pose_svg(row[1], row[3], body)
    g = embed_many(svgs, 0, 0, 1)
    t = "translate(%g %g) scale(%g %g)" % (x + (128 * k if flip else 0), y, -k if flip else k, k)
    return group(g, t)


def plank_at(x, y, k=1.0, name="plate_wood2"):
    return embed_many(footholds.wood(name), x, y, k)


def intro(page):
    defs = Defs("in%d" % page)
    out = ""
    if page == 1:  # a quiet village; a column of footholds climbs into the clouds
        out += sky(defs, "#8fd8ff", "#fff3d6")
        out += sun(defs, 560, 300, 70)
        out += hills(defs, 1000, "#9be07a", 120, 5)
        out += house(60, 1060, 1.4, "#fff4e0", "#ff6f61") + house(520, 1070, 1.3, "#ffe0ef", "#4a8dff")
        for i in range(7):
            out += plank_at(255 + (i % 3 - 1) * 170, 1010 - i * 150, 1.4, "plate_wood%d" % (i % 6 + 1))
        out += cloud(280, 90, 1.4)
        out += char(0, "Idle_1", "Foot_Idle", 258, 800, 1.6)
    elif page == 2:  # night: a shooting star scatters footholds across the sky
        out += sky(defs, "#1f2a6b", "#5b5bb8") + stars(2, 120, 0, 900)
        out += comet(600, 200)
        for i in range(9):
            out += group(plank_at(0, 0, 0.6, "plate_wood%d" % (i % 6 + 1)),
                         "translate(%g %g) rotate(%g)" % (120 + i * 60, 300 + i * 70, (i * 37) % 40 - 20))
        out += hills(defs, 1100, "#2f3f7a", 90, 6)
        out += char(0, "Jump", "Foot_Idle", 120, 960, 1.5)
    elif page == 3:  # friends: a glowing Lumi and a robot join
        out += sky(defs, "#9fe0ff", "#e8fbff")
        out += cloud(80, 260, 1.2) + cloud(440, 420, 1.0)
        out += hills(defs, 1080, "#7fd05a", 80, 7)
        out += char(0, "Idle_1", "Foot_Idle", 70, 820, 1.9)
        out += char(5, "Jump", "Foot_Jump_C", 270, 700, 1.7)
        out += char(13, "Idle_1", "Foot_Idle", 460, 830, 1.9)
        for (x, y) in [(250, 560), (420, 620), (340, 480)]:
            out += path(rounded_star_path(x, y, 20, 8), fill="#ffd23f", stroke=OUTLINE, sw=3.5)
    elif page == 4:  # the first hop
        out += sky(defs, "#7fd0ff", "#d8f4ff")
        out += cloud(-40, 1100, 2.4) + cloud(400, 1160, 2.2)
        for i in range(6):
            out += plank_at(255 + ((i * 2) % 3 - 1) * 200, 1040 - i * 170, 1.4, "plate_wood%d" % (i % 6 + 1))
        out += char(0, "Jump_side", "Foot_Jump_L", 330, 560, 1.6)
        for (x, y) in [(240, 700), (300, 640), (430, 420)]:
            out += embed_many(__import__("pickups").coin(56), x, y, 1.0)
    else:  # the sky goes on: how high can you climb?
        out += sky(defs, "#150a30", "#7fb8ff")
        out += stars(5, 160, 0, 700)
        out += planet(defs, 560, 220, 70, "#ff9f6b", ring="#ffe0b0")
        for i in range(8):
            k = 1.4 - i * 0.1
            out += plank_at(360 - 75 * k + ((i * 2) % 3 - 1) * 180, 1180 - i * 150, k, "plate_wood%d" % (i % 6 + 1))
        out += char(0, "Jump", "Foot_Jump_C", 80, 1000, 1.3) + char(5, "Jump", "Foot_Jump_C", 480, 1040, 1.2) + \
            char(11, "Jump", "Foot_Jump_C", 300, 1120, 1.2)
        out += path(rounded_star_path(360, 110, 44, 18), fill="#ffd23f", stroke=OUTLINE, sw=5)
    return doc(W, H, out, defs)


def share_image(lang):
    defs = Defs("sh" + lang)
    out = sky(defs, "#6cc2ff", "#ffe9c7")
    out += sun(defs, 600, 420, 60)
    out += cloud(-30, 1160, 2.4) + cloud(420, 1200, 2.2) + cloud(460, 560, 0.9)
    out += embed_many(logo(lang), 40, 60, 1.0)
    for i in range(5):
        out += plank_at(285 + ((i * 2) % 3 - 1) * 200, 1080 - i * 140, 1.0, "plate_wood%d" % (i % 6 + 1))
    # the fox hops up past a plank; a friend stands on each of the lower two
    out += char(0, "Jump", "Foot_Jump_C", 264, 500, 1.5)
    out += char(7, "Idle_1", "Foot_Idle", 60, 900, 1.4) + char(13, "Idle_1", "Foot_Idle", 470, 760, 1.4)
    line = {"kr": "지금 바로 도전하세요!", "en": "How high can you hop?"}[lang]
    out += rect(110, 1150, 500, 84, 42, fill="#ff7a1c", stroke=OUTLINE, sw=6)
    out += text(360, 1206, line, 38, fill="#ffffff")
    return doc(W, H, out, defs)


def death(kind):
    """Backdrops of the death scenes; the character is laid over them by the scene's animation."""
    defs = Defs("de" + kind)
    out = ""
    if kind == "dead_fall":  # a soft landing in the hay, far below
        out += sky(defs, "#7fd0ff", "#d8f4ff") + cloud(60, 260, 1.2) + cloud(450, 180, 1.0)
        out += hills(defs, 900, "#9be07a", 60, 41)
        out += ellipse(360, 1060, 300, 36, fill=OUTLINE, opacity=0.2)
        out += path("M90,1060 C100,700 620,700 630,1060 Z", fill=defs.linear([(0, "#ffe39a"), (1, "#f0b650")]),
                    stroke=OUTLINE, sw=7)
        for x in range(130, 600, 40):
            out += path("M%g,1040 Q%g,900 %g,780" % (x, x + 10, x + (360 - x) * 0.3), fill=None, stroke="#d9993a",
                        sw=4, opacity=0.7)
        for (x, y, a) in [(150, 760, -30), (560, 780, 35), (360, 700, 5)]:
            out += group(path("M0,0 L0,-60", fill=None, stroke="#f0b650", sw=6), "translate(%g %g) rotate(%g)"
                         % (x, y, a))
        out += stars(41, 8, 560, 700, "#ffd23f", big=1)
    elif kind == "dead_thorn":  # a bramble patch
        out += sky(defs, "#9fe0ff", "#f0fff0") + hills(defs, 880, "#7fd05a", 60, 42)
        out += rect(0, 1040, W, 240, 0, fill="#5a9a4a")
        for i in range(6):
            x0 = 40 + i * 128
            pts = [(x0, 1080), (x0 + 30, 960), (x0 - 10, 860), (x0 + 40, 760), (x0 + 10, 680)]
            out += path(smooth_path(pts, closed=False), fill=None, stroke=OUTLINE, sw=22)
            out += path(smooth_path(pts, closed=False), fill=None, stroke="#4f7a3a", sw=14)
            for k, (px, py) in enumerate(pts[1:]):
                side = 1 if k % 2 else -1
                out += poly([(px, py - 12), (px, py + 12), (px + side * 42, py - 6)], fill="#f4f0d8", stroke=OUTLINE,
                            sw=3.5)
                out += ellipse(px - side * 24, py + 18, 16, 8, fill="#6fbf4a", stroke=OUTLINE, sw=3)
            out += circle(pts[-1][0], pts[-1][1] - 8, 16, fill="#ff6f9a", stroke=OUTLINE, sw=3.5)
    elif kind == "dead_fire":  # a big brick furnace
        out += sky(defs, "#ffb38a", "#ffe0b0")
        out += rect(150, 560, 420, 520, 30, fill="#c9553a", stroke=OUTLINE, sw=7)
        bricks = "".join(rect(130 + col * 80 + (40 if row % 2 else 0), 580 + row * 54, 70, 42, 6, fill="#d96a48",
                              opacity=0.7) for row in range(9) for col in range(6))
        out += group(bricks, extra=' clip-path="%s"' % defs.clip(rect(156, 566, 408, 508, 26, fill="#000")))
        out += rect(300, 280, 120, 300, 10, fill="#a84a34", stroke=OUTLINE, sw=6)
        for (x, y, s) in [(320, 220, 1.0), (380, 140, 1.2), (300, 60, 1.4)]:
            out += cloud(x - 60, y, s * 0.6, fill="#c9c2d8", opacity=0.8, shadow=False)
        out += path("M230,1080 L230,860 A130,130 0 0 1 490,860 L490,1080 Z", fill="#3a1a14", stroke=OUTLINE, sw=7)
        out += embed_many(footholds.flame(56, 72), 250, 900, 2.6) + embed_many(footholds.flame(56, 72), 360, 930, 2.1)
        out += rect(0, 1080, W, 200, 0, fill="#8a5a48")
    elif kind == "dead_broken":  # a wood crusher at the sawmill
        out += sky(defs, "#9fd0ff", "#fff0d6") + hills(defs, 900, "#b9e07a", 60, 44)
        out += rect(140, 640, 440, 400, 26, fill="#ffc93c", stroke=OUTLINE, sw=7)
        out += rect(170, 680, 380, 120, 16, fill="#4a4060", stroke=OUTLINE, sw=5)
        for i in range(2):
            cx = 280 + i * 160
            out += circle(cx, 740, 52, fill="#c9d3e8", stroke=OUTLINE, sw=5)
            for k in range(10):
                a = math.radians(k * 36)
                out += poly([(cx + 48 * math.cos(a - 0.15), 740 + 48 * math.sin(a - 0.15)),
                             (cx + 64 * math.cos(a), 740 + 64 * math.sin(a)),
                             (cx + 48 * math.cos(a + 0.15), 740 + 48 * math.sin(a + 0.15))], fill="#e8eef8",
                            stroke=OUTLINE, sw=2.5)
        out += rect(200, 860, 320, 24, 8, fill="#ff9f1c", stroke=OUTLINE, sw=4)
        for i in range(6):
            out += group(rect(-30, -8, 60, 16, 6, fill="#c98a4b", stroke=OUTLINE, sw=3),
                         "translate(%g %g) rotate(%g)" % (160 + i * 80, 1090 + (i % 2) * 20, (i * 47) % 60 - 30))
        out += rect(0, 1100, W, 180, 0, fill="#a8804a")
    elif kind == "dead_sign":  # a camp cooking pot next to a warning sign
        out += sky(defs, "#ffcf9a", "#fff4e0") + hills(defs, 920, "#b9d07a", 60, 45)
        out += rect(520, 560, 16, 420, 6, fill="#8e8aa6", stroke=OUTLINE, sw=4)
        out += embed_many(footholds.sign_marker(), 440, 420, 2.0)
        out += path("M140,760 L580,760 L540,1020 Q360,1080 180,1020 Z", fill="#4a4060", stroke=OUTLINE, sw=7)
        out += ellipse(360, 760, 220, 40, fill="#7fd66b", stroke=OUTLINE, sw=6)
        for (x, y, r) in [(280, 750, 16), (400, 740, 22), (340, 770, 12)]:
            out += circle(x, y, r, fill="#b6ea7a", stroke=OUTLINE, sw=3)
        out += embed_many(footholds.flame(56, 72), 270, 1000, 1.4) + embed_many(footholds.flame(56, 72), 380, 1010, 1.2)
        out += rect(0, 1080, W, 200, 0, fill="#a8804a")
    else:  # dead_space: taken by a friendly saucer
        out += sky(defs, "#0b1640", "#3a2a7a") + stars(46, 140, 0, 1000)
        out += path("M250,520 L470,520 L620,1100 L100,1100 Z", fill=defs.linear([(0, "#b6ff6b", 0.6),
                                                                                  (1, "#b6ff6b", 0.1)]))
        out += ufo(360, 470, 2.2)
        out += hills(defs, 1110, "#2f3f7a", 50, 46)
    return doc(W, H, out, defs)


def lobby_bg():
    defs = Defs("lb")
    out = sky(defs, "#6cc2ff", "#e8fbff")
    out += sun(defs, 580, 200, 56) + cloud(40, 300, 1.1) + cloud(420, 520, 0.9)
    out += hills(defs, 1020, "#9be07a", 100, 51) + hills(defs, 1120, "#7fd05a", 60, 52)
    out += path("M160,880 C160,820 560,820 560,880 C560,960 160,960 160,880 Z", fill="#7fd05a", stroke=OUTLINE, sw=6)
    out += path("M180,900 C240,1060 480,1060 540,900 Z", fill="#b5835a", stroke=OUTLINE, sw=6)
    for x in (210, 500):
        out += tree(x, 870, 0.9)
    return doc(W, H, out, defs)


def title_bg():
    defs = Defs("tt")
    out = sky(defs, "#4a9dff", "#bfe9ff") + stars(9, 30, 0, 400, "#ffffff", big=0.5)
    out += cloud(-40, 1120, 2.4) + cloud(420, 1160, 2.4) + cloud(480, 700, 1.0) + cloud(30, 860, 0.8)
    for i in range(6):
        out += plank_at(285 + ((i * 2) % 3 - 1) * 200, 1000 - i * 150, 0.9, "plate_wood%d" % (i % 6 + 1))
    return doc(W, H, out, defs)


def quest_bg(done):
    defs = Defs("qb%d" % done)
    w, h = 560, 160
    top, bottom = ("#b6f0a0", "#6fcf57") if done else ("#bfe6ff", "#6fc3ff")
    out = rect(3, 3, w - 6, h - 6, 28, fill=defs.linear([(0, top), (1, bottom)]), stroke=OUTLINE, sw=5)
    out += cloud(380, 120, 0.7, opacity=0.7, shadow=False)
    if done:
        out += path(rounded_star_path(470, 60, 30, 13), fill="#ffd23f", stroke=OUTLINE, sw=4)
    return doc(w, h, out, defs)


def app_icon(size, mono=False):
    defs = Defs("ai%d" % size)
    if mono:  # status-bar icon: a white silhouette of a hopping star
        return doc(size, size, path(rounded_star_path(size / 2, size / 2, size * 0.45, size * 0.2), fill="#ffffff"))
    out = rect(0, 0, size, size, size * 0.22, fill=defs.linear([(0, "#6cc2ff"), (1, "#bfe9ff")]))
    out += cloud(size * 0.1, size * 0.85, size / 260.0, shadow=False)
    k = size / 180.0
    out += char(0, "Jump", "Foot_Jump_C", size / 2 - 64 * k, size * 0.05, k)
    return doc(size, size, out, defs)


# ------------------------------------------------------------------ registry

DEATHS = ["dead_fall", "dead_thorn", "dead_fire", "dead_broken", "dead_sign", "dead_space"]


def groups():
    return {
        "stages_a": ["bg_stage_%d_a" % n for n in range(1, STAGES + 1)],
        "stages_b": ["bg_stage_%d_b" % n for n in range(1, STAGES + 1)] + ["bg_tile_near", "bg_tile_far"],
        "deco": ["bg_deco_%d" % n for n in range(1, STAGES + 1)] + ["stage_banner", "fever_overlay"],
        "story": ["logo_kr", "logo_pt", "logo_en"] + ["intro_%d" % p for p in range(1, 6)] +
                 ["share_image_kr", "share_image_en"],
        "screens": ["death_" + d for d in DEATHS] + ["bg_lobby", "bg_title", "quest_bg_processing",
                                                      "quest_bg_completed", "icon_0", "icon_1"],
    }


def build(group, ctx):
    del ctx
    makers = {}
    for n in range(1, STAGES + 1):
        makers["bg_stage_%d_a" % n] = lambda n=n: stage_a(n)
        makers["bg_stage_%d_b" % n] = lambda n=n: stage_b(n)
        makers["bg_deco_%d" % n] = lambda n=n: deco(n)
    makers.update({
        "bg_tile_near": lambda: tile("near"), "bg_tile_far": lambda: tile("far"),
        "stage_banner": stage_banner, "fever_overlay": fever_overlay,
        "logo_kr": lambda: logo("kr"), "logo_pt": lambda: logo("pt"), "logo_en": lambda: logo("en"),
        "share_image_kr": lambda: share_image("kr"), "share_image_en": lambda: share_image("en"),
        "bg_lobby": lobby_bg, "bg_title": title_bg,
        "quest_bg_processing": lambda: quest_bg(False), "quest_bg_completed": lambda: quest_bg(True),
        "icon_0": lambda: app_icon(96, mono=True), "icon_1": lambda: app_icon(256),
    })
    for p in range(1, 6):
        makers["intro_%d" % p] = lambda p=p: intro(p)
    for d in DEATHS:
        makers["death_" + d] = lambda d=d: death(d)
    return [(name, makers[name]()) for name in groups()[group]]
