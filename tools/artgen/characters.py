"""The fifteen playable characters: one parametric drawing per family, recoloured and dressed per character.

Families look clearly apart: KOVA are round fox climbers, LUMI glowing blob sprites, SPECIAL astronauts and
robots. Every character has the nine poses the run shows. All nine share one 128 x 160 canvas whose bottom
centre is the standing point (the soles rest 4 px above the bottom edge), so a body pose and a foot pose drawn at the same position fit together: the
body poses (Idle_1, Idle_2, Jump, Jump_side, Fall) carry no legs, the foot poses (Foot_*) only the legs.
Unflipped art faces left; the run mirrors it for rightward jumps.
"""

import math

from svg import (OUTLINE, Defs, blob_path, circle, doc, ellipse, group, path, poly, rect, rounded_star_path,
                 shade, smooth_path, star, tint, mix)

W, H = 128, 160
TOP = 12  # headroom above the drawing for antennas, halos and the stretch of the jump pose
SW = 4  # outline width

POSES = ["Fall", "Idle_1", "Idle_2", "Jump", "Foot_Idle", "Foot_Jump_C", "Foot_Jump_L", "Foot_Jump_R",
         "Jump_side"]

# idx, family, atlas, look
CHARACTERS = [
    (0, "KOVA", "Character1", dict(main="#ff9a3c", belly="#fff4e0", accent="#ff6f61", acc=None)),
    (1, "KOVA", "Character2", dict(main="#e9f1ff", belly="#ffffff", accent="#ff5a6e", acc="scarf", inner="#b9ccf5")),
    (2, "KOVA", "Character3", dict(main="#c9513a", belly="#fff0de", accent="#4fc3c8", acc="goggles", mask=True)),
    (3, "KOVA", "Character4", dict(main="#5b5270", belly="#e8def7", accent="#ffd23f", acc="beanie")),
    (4, "KOVA", "Character5", dict(main="#ffc93c", belly="#fffbe8", accent="#ff7eb6", acc="flowers")),
    (5, "LUMI", "Costume1", dict(main="#48d8f0", acc="sprout")),
    (6, "LUMI", "Costume2", dict(main="#ff8fc8", acc="bow")),
    (7, "LUMI", "Costume3", dict(main="#9be15d", acc="leaf")),
    (8, "LUMI", "Costume4", dict(main="#b18cff", acc="horns")),
    (9, "LUMI", "Costume5", dict(main="#ffc247", acc="halo")),
    (10, "LUMI", "Costume6", dict(main="#5ff2c0", acc="star")),
    (11, "SPECIAL", "Special1", dict(kind="astro", main="#f4f6fb", accent="#ff8a3d", visor="#2f4fa8")),
    (12, "SPECIAL", "Special2", dict(kind="astro", main="#ffd6ea", accent="#8f6bff", visor="#3a2a6e", acc="star")),
    (13, "SPECIAL", "Special3", dict(kind="robot", main="#ff6b5b", accent="#ffd23f", eye="#7ff7ff")),
    (14, "SPECIAL", "Special4", dict(kind="robot", main="#8fb8d8", accent="#ff9f1c", eye="#b6ff6b", dome=True)),
]

IMAGE_TYPE = "A"

GROUND = 144  # y of the soles in the idle pose


# ------------------------------------------------------------------ shared face parts

def eyes(x1, x2, y, mood, r=6.0, color=OUTLINE):
    """Two eyes; mood is open, closed, happy, dizzy or focus."""
    out = ""
    for x in (x1, x2):
        if mood == "open":
            out += ellipse(x, y, r, r * 1.3, fill=color)
            out += circle(x + r * 0.35, y - r * 0.5, r * 0.42, fill="#ffffff")
            out += circle(x - r * 0.35, y + r * 0.45, r * 0.18, fill="#ffffff", opacity=0.8)
        elif mood == "closed":
            out += path("M%g,%g Q%g,%g %g,%g" % (x - r, y, x, y + r * 0.9, x + r, y), fill=None, stroke=color, sw=3.2)
        elif mood == "happy":
            out += path("M%g,%g Q%g,%g %g,%g" % (x - r, y + 2, x, y - r * 1.2, x + r, y + 2), fill=None,
                        stroke=color, sw=3.4)
        elif mood == "dizzy":
            d = "M%g,%g" % (x, y)
            for i in range(1, 22):
                a = i * 0.62
                rr = r * 1.1 * i / 21
                d += " L%g,%g" % (x + rr * math.cos(a), y + rr * math.sin(a))
            out += path(d, fill=None, stroke=color, sw=2.4)
        elif mood == "focus":
            out += ellipse(x, y, r * 0.9, r * 1.25, fill=color)
            out += circle(x + r * 0.3, y - r * 0.5, r * 0.38, fill="#ffffff")
    return out


def mouth(x, y, kind, color=OUTLINE, w=6.0):
    if kind == "smile":
        return path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g" % (x - w, y, x - w / 2, y + w * 0.8, x, y,
                                                           x + w / 2, y + w * 0.8, x + w, y),
                    fill=None, stroke=color, sw=2.6)
    if kind == "open":
        return path("M%g,%g Q%g,%g %g,%g Z" % (x - w, y - 1, x, y + w * 1.8, x + w, y - 1), fill="#b23a52",
                    stroke=color, sw=2.6) + ellipse(x, y + w * 0.75, w * 0.45, w * 0.3, fill="#ff8fa0")
    if kind == "o":
        return ellipse(x, y + 2, w * 0.55, w * 0.75, fill="#8a2a40", stroke=color, sw=2.4)
    if kind == "flat":
        return path("M%g,%g L%g,%g" % (x - w * 0.6, y + 1, x + w * 0.6, y + 1), fill=None, stroke=color, sw=2.6)
    return ""


def blush(x1, x2, y, color="#ff7f9a", r=6):
    return ellipse(x1, y, r, r * 0.6, fill=color, opacity=0.55) + ellipse(x2, y, r, r * 0.6, fill=color, opacity=0.55)


# Each body pose: a transform about the standing point, the face mood, mouth, arm placement and a face shift.
POSE_BODY = {
    "Idle_1": dict(t="", mood="open", mouth="smile", arms="down", dx=0, rot=0),
    "Idle_2": dict(t="translate(64 144) scale(1.05 0.95) translate(-64 -144)", mood="closed", mouth="smile",
                   arms="down", dx=0, rot=0),
    "Jump": dict(t="translate(64 144) scale(0.95 1.04) translate(-64 -147)", mood="happy", mouth="open",
                 arms="up", dx=0, rot=0),
    "Jump_side": dict(t="rotate(-8 64 110) translate(0 -6)", mood="focus", mouth="open", arms="side", dx=-9,
                      rot=-8),
    "Fall": dict(t="rotate(7 64 100) translate(0 -4)", mood="dizzy", mouth="o", arms="flail", dx=0, rot=7),
}


# ------------------------------------------------------------------ KOVA: round fox climbers

def kova_body(look, pose, defs):
    p = POSE_BODY[pose]
    main, belly, accent = look["main"], look["belly"], look["accent"]
    dark = shade(main, 0.3)
    body_fill = defs.radial([(0, tint(main, 0.25)), (0.7, main), (1, shade(main, 0.12))], cx=0.4, cy=0.35, r=0.7)
    dx = p["dx"]
    out = ""
    # tail behind the body, trailing away from the direction of travel
    if pose == "Jump_side":
        tail = "M84,108 C112,112 124,92 118,70 C114,86 104,92 92,92 Z"
    elif pose == "Fall":
        tail = "M84,96 C110,84 118,58 104,40 C104,62 96,76 84,84 Z"
    else:
        tail = "M86,112 C118,114 124,84 112,62 C110,84 100,96 88,98 Z"
    out += path(tail, fill=main, stroke=OUTLINE, sw=SW)
    tip = {"Jump_side": "M118,70 C122,82 118,90 110,92 C112,84 114,78 118,70 Z",
           "Fall": "M104,40 C112,48 112,58 106,64 C104,56 104,48 104,40 Z"}.get(
        pose, "M112,62 C120,72 120,84 114,90 C114,80 113,72 112,62 Z")
    out += path(tip, fill=belly, stroke=OUTLINE, sw=3)
    # arms behind the body for "down", in front for the others
    arms = kova_arms(p["arms"], main)
    if p["arms"] == "down":
        out += arms
    # ears
    for side in (-1, 1):
        ex = 64 + side * 22 + dx * 0.5
        tilt = -4 if pose == "Jump_side" else 0
        pts = [(ex - side * 12, 58), (ex + side * 4 + tilt, 20), (ex + side * 18, 52)]
        out += path(smooth_ear(pts), fill=main, stroke=OUTLINE, sw=SW)
        inner = [(ex - side * 5, 52), (ex + side * 4 + tilt, 30), (ex + side * 12, 50)]
        out += path(smooth_ear(inner), fill=look.get("inner", "#ffb3b8"))
    # head-body: one round shape
    out += path(blob_path(64, 84, 42, 38, 0.0), fill=body_fill, stroke=OUTLINE, sw=SW)
    # cheeks and belly
    out += path("M%g,98 C%g,84 %g,84 %g,98 C%g,118 %g,118 %g,98 Z" % (38 + dx, 50 + dx, 78 + dx, 90 + dx,
                                                                      88 + dx, 40 + dx, 38 + dx), fill=belly)
    if look.get("mask"):  # red panda face marks
        out += ellipse(46 + dx, 82, 9, 12, fill=shade(main, 0.35), opacity=0.7)
        out += ellipse(82 + dx, 82, 9, 12, fill=shade(main, 0.35), opacity=0.7)
    out += eyes(49 + dx, 79 + dx, 80, p["mood"], 6.2)
    out += ellipse(64 + dx, 92, 4.2, 3.2, fill=OUTLINE)
    out += mouth(64 + dx, 96, p["mouth"], w=5.5)
    out += blush(40 + dx, 88 + dx, 93)
    if p["arms"] != "down":
        out += arms
    out += kova_accessory(look, pose, dx)
    if pose == "Fall":
        out += sweat(96, 52)
    return group(out, p["t"])


def smooth_ear(pts):
    (x0, y0), (x1, y1), (x2, y2) = pts
    return "M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (x0, y0, (x0 + x1) / 2 - 2, (y0 + y1) / 2, x1, y1,
                                                   (x1 + x2) / 2 + 2, (y1 + y2) / 2, x2, y2)


def kova_arms(kind, main):
    if kind == "down":
        return (ellipse(26, 104, 8, 11, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(20 26 104)"') +
                ellipse(102, 104, 8, 11, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(-20 102 104)"'))
    if kind == "up":
        return (ellipse(24, 62, 8, 13, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(-30 24 62)"') +
                ellipse(104, 62, 8, 13, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(30 104 62)"'))
    if kind == "side":
        return (ellipse(20, 86, 13, 8, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(-25 20 86)"') +
                ellipse(98, 106, 8, 11, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(-35 98 106)"'))
    # flail
    return (ellipse(20, 58, 8, 13, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(-50 20 58)"') +
            ellipse(108, 52, 8, 13, fill=main, stroke=OUTLINE, sw=SW, extra=' transform="rotate(40 108 52)"'))


def kova_accessory(look, pose, dx):
    acc, accent = look.get("acc"), look["accent"]
    if acc == "scarf":
        return (path("M30,108 Q64,124 98,108 L98,118 Q64,134 30,118 Z", fill=accent, stroke=OUTLINE, sw=3.5) +
                path("M84,116 L96,140 L82,140 L76,120 Z", fill=shade(accent, 0.1), stroke=OUTLINE, sw=3.5) +
                path("M40,114 Q64,126 88,114", fill=None, stroke="#ffffff", sw=2.5, opacity=0.6))
    if acc == "goggles":
        return (path("M24,64 Q64,48 104,64", fill=None, stroke=OUTLINE, sw=7) +
                path("M24,64 Q64,48 104,64", fill=None, stroke="#7a4b2a", sw=4) +
                circle(50 + dx * 0.5, 58, 11, fill=accent, stroke=OUTLINE, sw=3.5) +
                circle(78 + dx * 0.5, 58, 11, fill=accent, stroke=OUTLINE, sw=3.5) +
                circle(47 + dx * 0.5, 55, 4, fill="#ffffff", opacity=0.8) +
                circle(75 + dx * 0.5, 55, 4, fill="#ffffff", opacity=0.8))
    if acc == "beanie":
        return (path("M26,62 C28,26 100,26 102,62 Z", fill=accent, stroke=OUTLINE, sw=SW) +
                rect(22, 56, 84, 14, 7, fill=shade(accent, 0.15), stroke=OUTLINE, sw=3.5) +
                circle(64, 26, 9, fill="#ffffff", stroke=OUTLINE, sw=3.5) +
                path("M44,40 L44,56 M58,34 L58,56 M72,34 L72,56 M86,40 L86,56", fill=None,
                     stroke=shade(accent, 0.2), sw=2.5))
    if acc == "flowers":
        out = path("M30,56 Q64,40 98,56", fill=None, stroke="#5bb26a", sw=5)
        for i, (x, y) in enumerate([(34, 54), (50, 46), (64, 44), (78, 46), (94, 54)]):
            col = [accent, "#ffffff", "#8fd3ff", "#ffffff", accent][i]
            for k in range(5):
                a = math.radians(k * 72 - 90)
                out += circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 4.2, fill=col, stroke=OUTLINE, sw=1.8)
            out += circle(x, y, 3, fill="#ffd23f")
        return out
    return ""


def sweat(x, y):
    return path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (x, y, x + 7, y + 10, x, y + 14, x - 7, y + 10, x, y),
                fill="#8fd8ff", stroke=OUTLINE, sw=2.5)


def kova_feet(look, pose):
    main = look["main"]
    leg = shade(main, 0.25)
    paw = look.get("belly", "#ffffff") if look.get("acc") != "scarf" else "#c9d6f0"
    return feet_generic(pose, leg, paw, style="paw")


# ------------------------------------------------------------------ LUMI: glowing blob sprites

def lumi_body(look, pose, defs):
    p = POSE_BODY[pose]
    main = look["main"]
    dx = p["dx"]
    line = shade(main, 0.5)
    glow = defs.radial([(0, main, 0.55), (0.6, main, 0.22), (1, main, 0)])
    fill = defs.radial([(0, "#ffffff"), (0.35, tint(main, 0.55)), (0.85, main), (1, shade(main, 0.1))],
                       cx=0.42, cy=0.38, r=0.75)
    out = circle(64, 86, 60, fill=glow)
    # arms: little floating nubs
    arm_pos = {"down": [(22, 104), (106, 104)], "up": [(20, 64), (108, 64)], "side": [(16, 84), (104, 108)],
               "flail": [(18, 56), (110, 50)]}[p["arms"]]
    for (x, y) in arm_pos:
        out += circle(x, y, 8, fill=tint(main, 0.3), stroke=line, sw=3)
    # teardrop body with a curled tip
    body = "M64,26 C70,40 108,56 108,92 C108,118 88,128 64,128 C40,128 20,118 20,92 C20,62 52,50 58,34 Z"
    out += path(body, fill=fill, stroke=line, sw=3.5)
    out += path("M36,70 C40,58 50,52 56,50", fill=None, stroke="#ffffff", sw=5, opacity=0.7)
    out += lumi_accessory(look, pose)
    out += eyes(50 + dx, 78 + dx, 88, p["mood"], 7.0, color="#2d2350")
    out += mouth(64 + dx, 102, p["mouth"], color="#2d2350", w=5)
    out += blush(40 + dx, 88 + dx, 100, color="#ff6fa8")
    # sparkles around the glow
    for (x, y, r) in [(14, 40, 5), (114, 32, 4), (108, 126, 3.5)]:
        out += path(rounded_star_path(x, y, r * 1.6, r * 0.45, 4), fill="#ffffff", opacity=0.9)
    return group(out, p["t"])


def lumi_accessory(look, pose):
    acc, main = look.get("acc"), look["main"]
    line = shade(main, 0.5)
    if acc == "sprout":
        return (path("M62,30 Q60,16 64,8", fill=None, stroke="#3f9a4a", sw=3.5) +
                path("M64,12 C72,2 86,6 86,12 C78,18 70,18 64,12 Z", fill="#7fd66b", stroke="#2f7a3a", sw=2.5) +
                path("M63,16 C56,6 44,10 44,16 C50,22 58,20 63,16 Z", fill="#9be58a", stroke="#2f7a3a", sw=2.5))
    if acc == "bow":
        return (path("M64,40 L40,26 L42,54 Z", fill="#ff4f8b", stroke=OUTLINE, sw=3) +
                path("M64,40 L88,26 L86,54 Z", fill="#ff4f8b", stroke=OUTLINE, sw=3) +
                circle(64, 40, 7, fill="#ff7aa8", stroke=OUTLINE, sw=3))
    if acc == "leaf":
        return path("M60,30 C40,4 70,-2 86,6 C84,24 72,34 60,30 Z", fill="#4fbf5a", stroke="#2a6e33", sw=3) + \
            path("M62,28 C68,18 76,10 84,8", fill=None, stroke="#2a6e33", sw=2)
    if acc == "horns":
        return (path("M42,52 C30,40 32,24 40,18 C42,30 48,40 52,46 Z", fill="#fff1c9", stroke=line, sw=3) +
                path("M86,52 C98,40 96,24 88,18 C86,30 80,40 76,46 Z", fill="#fff1c9", stroke=line, sw=3))
    if acc == "halo":
        return ellipse(64, 16, 24, 7, fill=None, stroke="#fff6b0", sw=7) + \
            ellipse(64, 16, 24, 7, fill=None, stroke="#ffcf3f", sw=3)
    if acc == "star":
        return path("M63,30 Q60,20 64,12", fill=None, stroke=line, sw=3) + \
            path(rounded_star_path(64, 10, 11, 5), fill="#fff27a", stroke=OUTLINE, sw=2.5)
    return ""


def lumi_feet(look, pose):
    main = look["main"]
    return feet_generic(pose, tint(main, 0.15), tint(main, 0.5), style="nub", line=shade(main, 0.5))


# ------------------------------------------------------------------ SPECIAL: astronauts and robots

def astro_body(look, pose, defs):
    p = POSE_BODY[pose]
    main, accent, visor = look["main"], look["accent"], look["visor"]
    dx = p["dx"]
    out = ""
    # backpack
    out += rect(28, 80, 72, 40, 12, fill=shade(main, 0.18), stroke=OUTLINE, sw=SW)
    # arms
    arm = {"down": [(22, 96, 20), (106, 96, -20)], "up": [(24, 64, -30), (104, 64, 30)],
           "side": [(18, 88, -60), (100, 104, -30)], "flail": [(20, 56, -50), (108, 52, 40)]}[p["arms"]]
    for (x, y, r) in arm:
        out += group(rect(x - 9, y - 14, 18, 28, 9, fill=main, stroke=OUTLINE, sw=SW) +
                     rect(x - 9, y + 6, 18, 8, 4, fill=accent, stroke=OUTLINE, sw=3), "rotate(%g %g %g)" % (r, x, y))
    # suit
    out += rect(36, 86, 56, 40, 16, fill=main, stroke=OUTLINE, sw=SW)
    out += rect(52, 96, 24, 16, 5, fill=accent, stroke=OUTLINE, sw=3)
    out += circle(58, 104, 2.5, fill="#ffffff") + circle(66, 104, 2.5, fill="#7ff7a0")
    # helmet
    helm = defs.radial([(0, "#ffffff"), (0.7, main), (1, shade(main, 0.12))], cx=0.35, cy=0.3, r=0.8)
    out += circle(64, 60, 38, fill=helm, stroke=OUTLINE, sw=SW)
    vis = defs.linear([(0, tint(visor, 0.25)), (1, shade(visor, 0.2))])
    out += rect(36 + dx, 42, 56, 42, 20, fill=vis, stroke=OUTLINE, sw=3.5)
    out += eyes(53 + dx, 75 + dx, 62, p["mood"], 5.2, color="#ffffff" if p["mood"] != "open" else "#e8f2ff")
    if p["mood"] == "open":  # eyes glow through the visor
        out += circle(53 + dx, 62, 2.2, fill=visor) + circle(75 + dx, 62, 2.2, fill=visor)
    out += mouth(64 + dx, 73, p["mouth"], color="#e8f2ff", w=4.5)
    out += path("M44,50 Q52,44 62,46", fill=None, stroke="#ffffff", sw=4, opacity=0.6)
    out += circle(84 + dx, 48, 3, fill="#ffffff", opacity=0.7)
    # antenna / accessory
    if look.get("acc") == "star":
        out += path("M64,22 L64,8", fill=None, stroke=OUTLINE, sw=3.5) + \
            path(rounded_star_path(64, 8, 10, 4.5), fill="#ffe14d", stroke=OUTLINE, sw=2.5)
    else:
        out += path("M84,28 L92,12", fill=None, stroke=OUTLINE, sw=3.5) + circle(92, 11, 5, fill=accent,
                                                                                 stroke=OUTLINE, sw=3)
    if pose == "Fall":
        out += sweat(104, 40)
    return group(out, p["t"])


def robot_body(look, pose, defs):
    p = POSE_BODY[pose]
    main, accent, eye = look["main"], look["accent"], look["eye"]
    dx = p["dx"]
    out = ""
    arm = {"down": [(22, 100, 15), (106, 100, -15)], "up": [(24, 62, -25), (104, 62, 25)],
           "side": [(18, 90, -65), (102, 106, -25)], "flail": [(20, 56, -50), (108, 52, 40)]}[p["arms"]]
    for (x, y, r) in arm:
        out += group(rect(x - 5, y - 14, 10, 26, 5, fill=shade(main, 0.25), stroke=OUTLINE, sw=3) +
                     circle(x, y + 14, 8, fill=accent, stroke=OUTLINE, sw=3), "rotate(%g %g %g)" % (r, x, y))
    # body box
    body = defs.linear([(0, tint(main, 0.15)), (1, shade(main, 0.12))])
    out += rect(38, 88, 52, 38, 10, fill=body, stroke=OUTLINE, sw=SW)
    out += rect(48, 96, 32, 14, 4, fill=shade(main, 0.35), stroke=OUTLINE, sw=2.5)
    for i, c in enumerate(["#ff5a5f", "#ffd23f", "#7ff7a0"]):
        out += circle(55 + i * 9, 103, 3, fill=c)
    # head
    head = defs.linear([(0, tint(main, 0.3)), (1, shade(main, 0.08))])
    if look.get("dome"):
        out += path("M26,86 L26,62 C26,30 102,30 102,62 L102,86 Z", fill=head, stroke=OUTLINE, sw=SW)
        out += path("M44,40 C40,30 56,26 60,30", fill=None, stroke="#ffffff", sw=4, opacity=0.6)
    else:
        out += rect(26, 34, 76, 54, 16, fill=head, stroke=OUTLINE, sw=SW)
        out += rect(32, 38, 20, 6, 3, fill="#ffffff", opacity=0.45)
    # ears (bolts)
    out += rect(18, 54, 10, 20, 4, fill=accent, stroke=OUTLINE, sw=3) + \
        rect(100, 54, 10, 20, 4, fill=accent, stroke=OUTLINE, sw=3)
    # screen face
    out += rect(36 + dx, 48, 56, 32, 10, fill="#22304a", stroke=OUTLINE, sw=3)
    mood = p["mood"]
    for x in (52 + dx, 76 + dx):
        if mood == "open" or mood == "focus":
            out += rect(x - 5, 56, 10, 12, 4, fill=eye) + rect(x - 3, 57, 4, 4, 2, fill="#ffffff", opacity=0.8)
        elif mood == "closed":
            out += rect(x - 6, 62, 12, 3, 1.5, fill=eye)
        elif mood == "happy":
            out += path("M%g,%g L%g,%g L%g,%g" % (x - 6, 66, x, 58, x + 6, 66), fill=None, stroke=eye, sw=3.5)
        else:  # dizzy: crosses
            out += path("M%g,%g L%g,%g M%g,%g L%g,%g" % (x - 5, 57, x + 5, 67, x + 5, 57, x - 5, 67), fill=None,
                        stroke=eye, sw=3.5)
    if p["mouth"] in ("open", "o"):
        out += rect(58 + dx, 70, 12, 6, 3, fill=eye)
    else:
        out += rect(56 + dx, 72, 16, 3, 1.5, fill=eye, opacity=0.9)
    # antenna
    out += path("M64,34 L64,18", fill=None, stroke=OUTLINE, sw=3.5)
    bulb = accent if pose != "Idle_2" else shade(accent, 0.3)
    out += circle(64, 16, 7, fill=bulb, stroke=OUTLINE, sw=3) + circle(62, 14, 2.2, fill="#ffffff", opacity=0.8)
    if pose == "Fall":
        out += sweat(108, 38)
    return group(out, p["t"])


def special_feet(look, pose):
    main, accent = look["main"], look["accent"]
    if look["kind"] == "astro":
        return feet_generic(pose, main, accent, style="boot")
    return feet_generic(pose, shade(main, 0.3), accent, style="metal")


# ------------------------------------------------------------------ feet, shared by all families

FOOT_POSES = {
    # (left foot x, y, angle), (right foot x, y, angle), leg top y
    "Foot_Idle": [(48, 138, 0), (80, 138, 0)],
    "Foot_Jump_C": [(50, 128, 25), (78, 128, -25)],
    "Foot_Jump_L": [(62, 130, -30), (88, 124, -50)],   # moving left: feet trail to the right
    "Foot_Jump_R": [(40, 124, 50), (66, 130, 30)],
}


def feet_generic(pose, leg, sole, style, line=OUTLINE):
    out = ""
    hip_y = 118
    for i, (x, y, a) in enumerate(FOOT_POSES[pose]):
        hip_x = 52 if i == 0 else 76
        out += path("M%g,%g L%g,%g" % (hip_x, hip_y, x, y - 6), fill=None, stroke=line, sw=14)
        out += path("M%g,%g L%g,%g" % (hip_x, hip_y, x, y - 6), fill=None, stroke=leg, sw=8)
        if style == "paw":
            foot = ellipse(x, y, 13, 8, fill=leg, stroke=line, sw=SW) + ellipse(x, y + 2, 7, 4, fill=sole, opacity=0.9)
        elif style == "nub":
            foot = ellipse(x, y, 12, 9, fill=leg, stroke=line, sw=3.5) + ellipse(x - 3, y - 3, 5, 3, fill="#ffffff",
                                                                                   opacity=0.7)
        elif style == "boot":
            foot = rect(x - 13, y - 10, 26, 18, 8, fill=leg, stroke=line, sw=SW) + \
                rect(x - 14, y + 3, 28, 7, 3.5, fill=sole, stroke=line, sw=3)
        else:  # metal
            foot = rect(x - 13, y - 8, 26, 16, 5, fill=leg, stroke=line, sw=SW) + \
                rect(x - 9, y - 5, 8, 4, 2, fill="#ffffff", opacity=0.4) + rect(x - 14, y + 5, 28, 5, 2.5, fill=sole,
                                                                                 stroke=line, sw=2.5)
        out += group(foot, "rotate(%g %g %g)" % (a, x, y))
    return out


# ------------------------------------------------------------------ assembly

def pose_svg(family, look, pose):
    defs = Defs("c")
    if pose.startswith("Foot_"):
        if family == "KOVA":
            body = kova_feet(look, pose)
        elif family == "LUMI":
            body = lumi_feet(look, pose)
        else:
            body = special_feet(look, pose)
    elif family == "KOVA":
        body = kova_body(look, pose, defs)
    elif family == "LUMI":
        body = lumi_body(look, pose, defs)
    elif look["kind"] == "astro":
        body = astro_body(look, pose, defs)
    else:
        body = robot_body(look, pose, defs)
    return doc(W, H, group(body, "translate(0 %d)" % TOP), defs)


def portrait_svg(family, look, size=120, ring="#ffffff"):
    """A round bust of the character for lists and day cells: feet and body over a soft disc."""
    defs = Defs("p")
    bg = defs.radial([(0, "#ffffff"), (1, mix(ring, "#bfe6ff", 0.5))])
    disc = circle(size / 2, size / 2, size / 2 - 3, fill=bg, stroke=OUTLINE, sw=3)
    if family == "KOVA":
        body = kova_feet(look, "Foot_Idle") + kova_body(look, "Idle_1", defs)
    elif family == "LUMI":
        body = lumi_feet(look, "Foot_Idle") + lumi_body(look, "Idle_1", defs)
    elif look["kind"] == "astro":
        body = special_feet(look, "Foot_Idle") + astro_body(look, "Idle_1", defs)
    else:
        body = special_feet(look, "Foot_Idle") + robot_body(look, "Idle_1", defs)
    k = size / 150.0
    clip = defs.clip(circle(size / 2, size / 2, size / 2 - 4.5, fill="#000"))
    inner = group(group(body, "translate(%g %g) scale(%g)" % (size / 2 - 64 * k, size * 0.06, k)),
                  extra=' clip-path="%s"' % clip)
    return doc(size, size, disc + inner, defs)


def character_atlas(atlas):
    for idx, family, name, look in CHARACTERS:
        if name == atlas:
            return [("%s_%s" % (IMAGE_TYPE, pose), pose_svg(family, look, pose)) for pose in POSES]
    return []


def character_by_idx(idx):
    for row in CHARACTERS:
        if row[0] == idx:
            return row
    return None
