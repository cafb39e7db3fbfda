#!/usr/bin/env python3
"""Writes content/tables/DT_QH_Datas.json from the design below.

The climb is described as bands (foothold number ranges with a stage, a group
and the chances of extra footholds) and groups (a repeating sequence of
positions, each with weighted candidates for the row's main foothold, plus the
candidate lists for the second and third footholds).  Everything else of the
data table (characters, quests, attendance, boosts, chest, ads, reminders,
achievements, named constants) is listed literally further down.

Run:  python3 tools/table_tools/gen_datas.py [output.json]
Then: python3 tools/table_tools/check_climb.py content/tables/DT_QH_Datas.json
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "tables", "DT_QH_Datas.json"))

# ---------------------------------------------------------------------------
# Foothold kinds and pickups (member names of the table enumerations)
W1, W2, W3, W4, W5, W6 = ("plate_wood%d" % i for i in range(1, 7))
TH, BW, FI, SI, ST = "plate_thorn", "plate_brokenwood", "plate_fire", "plate_sign", "plate_sticky"
TR, SP, TU = "plate_trampoline", "plate_spring", "plate_timeup"
WOODS = {W1, W2, W3, W4, W5, W6}
SIDES = {"L": "LEFT", "C": "CENTER", "R": "RIGHT"}

# Pickup mixes for wood plates, by how far the climb has come.  The rare pickups (magnet, coin
# shower, jetpack) are added only at a group's "rare" positions, which keeps the table short.
ITEMS_S1 = {"NONE": 65, "COIN": 29, "FEVERPOINT": 6}
ITEMS = {"NONE": 63, "COIN": 30, "FEVERPOINT": 7}
RARE_S1 = {"MAGNET": 4}
RARE_S2 = {"MAGNET": 4, "APPEARCOIN": 4}
RARE = {"MAGNET": 3, "APPEARCOIN": 3, "JETPACK": 4}
EXTRA_S1 = {"NONE": 60, "COIN": 36, "FEVERPOINT": 4}
EXTRA = {"NONE": 63, "COIN": 32, "FEVERPOINT": 5}
BROKEN_ITEMS = {"NONE": 75, "COIN": 25}   # a coin on broken wood is a lure worth taking
PLAIN = {"NONE": 100}  # every pickup mix adds up to 100, so kind weights compare directly


def items_for(kind, wood_items):
    if kind in WOODS:
        return wood_items
    if kind == BW:
        return BROKEN_ITEMS
    return PLAIN


class Group:
    """One foothold group: a repeating sequence of positions (foothold_num 1..n)."""

    def __init__(self, gidx, wood, length, dist, rare, extra_items, second, third,
                 specials=None, sides=None, dists=None):
        self.gidx = gidx
        self.wood = wood
        self.length = length
        self.dist = dist
        self.rare = rare              # rare pickups, offered at the middle and last positions
        self.items = ITEMS_S1 if extra_items is EXTRA_S1 else ITEMS
        self.extra_items = extra_items
        self.second = second          # list of (kind, weight)
        self.third = third
        self.specials = specials or {}  # position -> list of (kind, weight); wood is written explicitly
        self.sides = sides or {}        # position -> side letters
        self.dists = dists or {}        # position -> (min, max)
        self.fixed_items = {}           # position -> pickup mix replacing the usual one


def tutorial_group(gidx):
    # Rows 1 and 2 of every run: the first-run tutorial asks for a centre tap, then a right tap.
    g = Group(gidx, W1, 2, (170, 170), {}, EXTRA_S1, [], [])
    g.sides = {1: "C", 2: "R"}
    g.dists = {1: (170, 170), 2: (180, 180)}
    g.fixed_items = {1: {"NONE": 1}, 2: {"COIN": 1}}
    return g


# gidx -> Group.  Wood looks follow the stage (wood1 in stage 1, wood2 in stage 2, ...).
GROUPS = {}


def add(g):
    GROUPS[g.gidx] = g
    return g


add(tutorial_group(1))
# Stage 1: plain wood only, generous extra footholds.
add(Group(2, W1, 6, (150, 195), RARE_S1, EXTRA_S1, [(W1, 1)], [(W1, 1)],
          sides={4: "LR", 5: "C"}))
# Stage 2: broken wood.  First as a decoy among the extras, then as a main foothold with a safe neighbour.
add(Group(3, W2, 6, (150, 200), RARE_S2, EXTRA, [(W2, 6), (BW, 1)], [(W2, 5), (BW, 1)]))
add(Group(4, W2, 5, (150, 200), RARE_S2, EXTRA, [(W2, 1)], [(BW, 1), (W2, 4)],
          specials={3: [(BW, 1), (W2, 2)]}))
# Stage 3: fire.
add(Group(5, W3, 6, (150, 210), RARE, EXTRA, [(W3, 15), (FI, 1)], [(W3, 3), (BW, 1)]))
add(Group(6, W3, 5, (150, 210), RARE, EXTRA, [(W3, 1)], [(FI, 1), (BW, 1), (SI, 2), (W3, 4)],
          specials={2: [(FI, 1), (W3, 5)], 4: [(BW, 1), (W3, 2)]}))
# Stage 4: sign.
add(Group(7, W4, 6, (150, 210), RARE, EXTRA, [(W4, 5), (SI, 1)], [(W4, 3), (SI, 1), (FI, 1), (BW, 2)],
          sides={1: "L", 2: "C", 3: "R"}))
add(Group(8, W4, 6, (150, 210), RARE, EXTRA, [(W4, 1)], [(SI, 2), (FI, 1), (BW, 3)],
          specials={2: [(SI, 1), (W4, 1)], 5: [(FI, 1), (W4, 5)]}))
# Stage 5: sticky.
add(Group(9, W5, 6, (150, 215), RARE, EXTRA, [(W5, 3), (ST, 1)], [(W5, 1), (ST, 1), (SI, 1)],
          sides={1: "R", 2: "C", 3: "L"}))
add(Group(10, W5, 6, (150, 215), RARE, EXTRA, [(W5, 1)], [(ST, 1), (SI, 1), (FI, 1), (BW, 1)],
          specials={2: [(ST, 2), (W5, 1)], 5: [(SI, 1), (FI, 1), (W5, 1)]}))
# Stage 6: thorn.
add(Group(11, W6, 6, (150, 220), RARE, EXTRA, [(W6, 3), (TH, 1)], [(W6, 1), (TH, 1), (ST, 1)]))
add(Group(12, W6, 6, (150, 220), RARE, EXTRA, [(W6, 1)], [(TH, 2), (FI, 1), (SI, 1), (ST, 1)],
          specials={2: [(TH, 2), (W6, 1)], 4: [(BW, 1), (W6, 2)], 6: [(FI, 1), (SI, 1), (W6, 1)]}))
# Stage 7: spring.
add(Group(13, W1, 8, (150, 220), RARE, EXTRA, [(W1, 4), (SP, 1), (TH, 1), (FI, 1)],
          [(W1, 1), (TH, 1), (SI, 1), (BW, 1)],
          specials={4: [(SP, 1), (W1, 2)]}, sides={1: "L", 2: "R", 3: "L"}))
add(Group(14, W1, 7, (150, 220), RARE, EXTRA, [(W1, 4), (SP, 1)],
          [(TH, 1), (FI, 1), (SI, 1), (ST, 1), (BW, 1)],
          specials={2: [(TH, 1), (FI, 1), (W1, 1)], 4: [(SP, 1), (W1, 1)], 6: [(ST, 1), (SI, 1), (W1, 1)]}))
# Stage 8: trampoline.
add(Group(15, W2, 8, (150, 225), RARE, EXTRA, [(W2, 4), (TH, 1), (SI, 1), (TR, 1)],
          [(W2, 1), (FI, 1), (ST, 1), (BW, 1)],
          specials={2: [(SP, 1), (W2, 3)], 5: [(TR, 1), (W2, 2)]}))
add(Group(16, W2, 7, (150, 225), RARE, EXTRA, [(W2, 5), (SP, 1), (TR, 1)],
          [(TH, 1), (FI, 1), (SI, 1), (ST, 1), (BW, 1)],
          specials={2: [(TH, 1), (SI, 1), (W2, 1)], 4: [(TR, 1), (W2, 2)], 6: [(FI, 1), (ST, 1), (W2, 1)]}))
# Stage 9: time-up.
add(Group(17, W3, 8, (150, 225), RARE, EXTRA, [(W3, 4), (TU, 1), (TH, 1)],
          [(W3, 1), (TU, 1), (FI, 1), (SI, 1)],
          specials={3: [(SP, 1), (W3, 3)], 7: [(TR, 1), (W3, 3)]}, sides={5: "C"}))
add(Group(18, W3, 7, (150, 225), RARE, EXTRA, [(W3, 5), (SP, 1)],
          [(TU, 1), (TH, 1), (FI, 1), (SI, 1), (ST, 1), (BW, 1)],
          specials={2: [(TU, 2), (W3, 1)], 4: [(TH, 1), (FI, 1), (W3, 1)], 6: [(ST, 1), (SI, 1), (W3, 1)]}))
# Stage 10: everything, fewer extras.
add(Group(19, W4, 8, (145, 230), RARE, EXTRA,
          [(W4, 3), (TH, 1), (FI, 1), (SI, 1), (BW, 1), (TU, 1)],
          [(W4, 1), (TH, 1), (ST, 1), (TU, 1)],
          specials={3: [(SP, 1), (W4, 4)], 6: [(TR, 1), (W4, 4)]},
          dists={8: (200, 250)}))
add(Group(20, W4, 8, (145, 230), RARE, EXTRA, [(W4, 6), (SP, 1)],
          [(TH, 1), (FI, 1), (SI, 1), (ST, 1), (TU, 1), (BW, 1)],
          specials={2: [(TH, 1), (FI, 1), (W4, 1)], 4: [(BW, 1), (TU, 1), (W4, 1)],
                    6: [(SI, 1), (ST, 1), (W4, 1)], 8: [(SP, 1), (TR, 1), (W4, 2)]}))
# Stage 11.
add(Group(21, W5, 8, (145, 235), RARE, EXTRA,
          [(W5, 2), (TH, 1), (FI, 1), (SI, 1), (ST, 1), (TU, 1), (BW, 1)],
          [(TH, 2), (FI, 1), (SI, 1), (W5, 1)],
          specials={4: [(SP, 1), (W5, 5)], 8: [(TR, 1), (W5, 5)]},
          sides={1: "L", 2: "R", 3: "L", 5: "C"}, dists={6: (210, 255)}))
add(Group(22, W5, 9, (145, 235), RARE, EXTRA, [(W5, 6), (SP, 1), (TR, 1)],
          [(TH, 2), (FI, 1), (SI, 1), (ST, 1), (TU, 1), (BW, 1)],
          specials={2: [(TH, 1), (FI, 1), (W5, 1)], 4: [(SI, 1), (ST, 1), (W5, 1)],
                    6: [(TH, 1), (TU, 1), (W5, 1)], 8: [(BW, 1), (FI, 1), (W5, 1)]}))
# Stage 12 and the endless climb.
add(Group(23, W6, 10, (145, 240), RARE, EXTRA,
          [(W6, 2), (TH, 2), (FI, 1), (SI, 1), (ST, 1), (TU, 1), (BW, 1)],
          [(TH, 2), (FI, 1), (SI, 1), (TU, 1)],
          specials={3: [(SP, 1), (W6, 5)], 7: [(TR, 1), (W6, 5)]},
          sides={1: "R", 2: "L", 3: "R", 9: "C"}, dists={5: (215, 260)}))
add(Group(24, W6, 9, (145, 240), RARE, EXTRA, [(W6, 6), (SP, 1), (TR, 1)],
          [(TH, 2), (FI, 1), (SI, 1), (ST, 1), (TU, 1), (BW, 1)],
          specials={2: [(TH, 2), (FI, 1), (W6, 1)], 4: [(SI, 1), (ST, 1), (TU, 1), (W6, 1)],
                    6: [(TH, 1), (BW, 1), (W6, 1)], 8: [(FI, 1), (SI, 1), (W6, 1)]}))
add(Group(25, W1, 12, (145, 240), RARE, EXTRA, [(W1, 3), (W6, 3), (SP, 1), (TR, 1)],
          [(TH, 3), (FI, 1), (SI, 1), (ST, 1), (TU, 1), (BW, 1)],
          specials={2: [(TH, 1), (FI, 1), (W1, 1)], 4: [(SI, 1), (ST, 1), (W6, 1)],
                    5: [(SP, 1), (W1, 3)], 7: [(TH, 1), (TU, 1), (W6, 1)],
                    9: [(FI, 1), (BW, 1), (W1, 1)], 11: [(TR, 1), (ST, 1), (W6, 2)]},
          sides={1: "C"}, dists={6: (215, 260), 12: (140, 170)}))

# Bands: (stage, first, last, group, next_fh2_percent, next_fh3_percent)
STAGE_SPEED = {1: 0.10, 2: 0.13, 3: 0.16, 4: 0.19, 5: 0.22, 6: 0.25,
               7: 0.28, 8: 0.31, 9: 0.34, 10: 0.37, 11: 0.40, 12: 0.44}
BANDS = [
    (1, 1, 2, 1, 0, 0),
    (1, 3, 50, 2, 100, 100),
    (2, 51, 85, 3, 100, 94),
    (2, 86, 120, 4, 100, 90),
    (3, 121, 160, 5, 100, 92),
    (3, 161, 200, 6, 100, 85),
    (4, 201, 245, 7, 100, 80),
    (4, 246, 290, 8, 100, 80),
    (5, 291, 340, 9, 100, 70),
    (5, 341, 390, 10, 100, 65),
    (6, 391, 445, 11, 100, 60),
    (6, 446, 500, 12, 100, 60),
    (7, 501, 560, 13, 95, 45),
    (7, 561, 620, 14, 100, 55),
    (8, 621, 685, 15, 90, 40),
    (8, 686, 750, 16, 100, 55),
    (9, 751, 820, 17, 85, 35),
    (9, 821, 890, 18, 100, 55),
    (10, 891, 965, 19, 75, 30),
    (10, 966, 1040, 20, 100, 55),
    (11, 1041, 1120, 21, 65, 25),
    (11, 1121, 1200, 22, 100, 60),
    (12, 1201, 1350, 23, 55, 20),
    (12, 1351, 1500, 24, 100, 60),
    (12, 1501, 999999, 25, 100, 55),   # the last band: every later foothold number uses it
]


def foothold_rows():
    bands, first, second, third = [], [], [], []
    for stage, lo, hi, gidx, fh2, fh3 in BANDS:
        bands.append({"stage": stage, "tile_count_min": lo, "tile_count_max": hi, "foothold_gidx": gidx,
                      "next_fh2_percent": fh2, "next_fh3_percent": fh3, "camera_speed": STAGE_SPEED[stage]})
    # Candidate numbers tell where a row lives: group * 1000 + 1.. for first footholds,
    # + 501.. for second footholds and + 751.. for third footholds.
    for gidx in sorted(GROUPS):
        g = GROUPS[gidx]
        index = gidx * 1000
        for pos in range(1, g.length + 1):
            kinds = g.specials.get(pos, [(g.wood, 1)])
            dmin, dmax = g.dists.get(pos, g.dist)
            for letter in g.sides.get(pos, "LCR"):
                for kind, kw in kinds:
                    mix = g.fixed_items.get(pos) or items_for(kind, g.items)
                    if kind in WOODS and pos in (g.length // 2, g.length) and pos not in g.fixed_items:
                        mix = dict(mix, **g.rare)
                    for item, iw in mix.items():
                        index += 1
                        first.append({"index": index, "gidx": gidx, "foothold_num": pos, "rarity": kw * iw,
                                      "dist_min": dmin, "dist_max": dmax, "fh_property": kind,
                                      "respawn_item_type": item, "spawn_pos": SIDES[letter],
                                      "move_dir": "NONE", "move_speed": 0.0, "sound_id": ""})
        assert index < gidx * 1000 + 500
        for target, cands, base in ((second, g.second, 500), (third, g.third, 750)):
            index = gidx * 1000 + base
            for letter in "LCR":
                for kind, kw in cands:
                    for item, iw in items_for(kind, g.extra_items).items():
                        index += 1
                        target.append({"index": index, "gidx": gidx, "rarity": kw * iw, "fh_property": kind,
                                       "respawn_item_type": item, "spawn_pos": SIDES[letter],
                                       "move_dir": "NONE", "move_speed": 0.0, "sound_id": ""})
            assert index < gidx * 1000 + base + 250
    return bands, first, second, third


# ---------------------------------------------------------------------------
# Death scene animations by stage: (animation, weight)
GAMEOVER = {
    1: [("dead_fall", 100)],
    2: [("dead_fall", 50), ("dead_broken", 50)],
    3: [("dead_fire", 50), ("dead_broken", 25), ("dead_fall", 25)],
    4: [("dead_sign", 50), ("dead_fire", 25), ("dead_fall", 25)],
    5: [("dead_fall", 40), ("dead_sign", 30), ("dead_broken", 30)],
    6: [("dead_thorn", 60), ("dead_fall", 40)],
    7: [("dead_space", 40), ("dead_thorn", 30), ("dead_fall", 30)],
    8: [("dead_space", 60), ("dead_fall", 40)],
    9: [("dead_space", 40), ("dead_fire", 30), ("dead_sign", 30)],
    10: [("dead_space", 40), ("dead_thorn", 30), ("dead_fire", 30)],
    11: [("dead_space", 25), ("dead_thorn", 25), ("dead_sign", 25), ("dead_broken", 25)],
    12: [("dead_space", 30), ("dead_thorn", 14), ("dead_fire", 14), ("dead_sign", 14),
         ("dead_broken", 14), ("dead_fall", 14)],
}

# ---------------------------------------------------------------------------
# Characters: (idx, family, atlas, purchase type, price, quest id)
CHARACTERS = [
    (0, "KOVA", "Character1", "COIN", 300, ""),
    (1, "KOVA", "Character2", "FREE", 0, ""),      # the first free row: selected for a new player
    (2, "KOVA", "Character3", "COIN", 1000, ""),
    (3, "KOVA", "Character4", "ADS", 3, ""),
    (4, "KOVA", "Character5", "COIN", 2500, ""),
    (5, "LUMI", "Costume1", "FREE", 0, ""),
    (6, "LUMI", "Costume2", "COIN", 1500, ""),
    (7, "LUMI", "Costume3", "ADS", 5, ""),
    (8, "LUMI", "Costume4", "GACHA", 0, ""),
    (9, "LUMI", "Costume5", "FREE", 0, "Q10"),    # unlocked by quest Q10
    (10, "LUMI", "Costume6", "POINT", 1000, ""),
    (11, "SPECIAL", "Special1", "ATTEND", 0, ""),
    (12, "SPECIAL", "Special2", "GACHA", 0, ""),
    (13, "SPECIAL", "Special3", "POINT", 200, ""),  # the shop also unlocks idx 13 at a best score of 200
    (14, "SPECIAL", "Special4", "POINT", 500, ""),  # ... and idx 14 at 500
]


def character_rows():
    rows = []
    for idx, family, atlas, ptype, price, quest in CHARACTERS:
        rows.append({"idx": idx, "type": family, "char_name": "char_name_%d" % idx,
                     "char_caption": "char_desc_%d" % idx, "char_atlas_name": atlas, "char_image_type": "A",
                     "char_type": ptype, "char_price": price, "url_link": "null",
                     "quest_open": bool(quest), "quest_id": quest})
    return rows


# ---------------------------------------------------------------------------
# Quests: (type, goal, reward type, reward value).  Captions: one format text per action type.
QUEST_CAPTION = {"GSCORE": "questname_0001", "GCOIN": "questname_0002", "ASCORE": "questname_0003",
                 "ACOIN": "questname_0004", "STAGE": "questname_0005", "CHAR": "questname_0006",
                 "PLAY": "questname_0007", "BOOST": "questname_0008", "REVIVE": "questname_0009",
                 "SNS": "questname_0010"}
QUESTS = [
    ("STAGE", 2, "COIN", 50),
    ("PLAY", 3, "COIN", 50),
    ("GSCORE", 100, "ITEM", 1),
    ("GCOIN", 20, "ITEM", 3),
    ("CHAR", 2, "COIN", 100),
    ("BOOST", 2, "COIN", 100),
    ("STAGE", 3, "COIN", 120),
    ("ASCORE", 1000, "COIN", 150),
    ("REVIVE", 2, "ITEM", 2),
    ("ACOIN", 200, "CHARACTER", 9),
    ("GSCORE", 300, "COIN", 150),
    ("PLAY", 10, "ITEM", 4),
    ("STAGE", 4, "COIN", 200),
    ("GCOIN", 50, "COIN", 200),
    ("CHAR", 3, "ITEM", 5),
    ("BOOST", 5, "COIN", 250),
    ("ASCORE", 5000, "COIN", 300),
    ("STAGE", 5, "ITEM", 1),
    ("REVIVE", 5, "COIN", 300),
    ("GSCORE", 800, "COIN", 400),
    ("ACOIN", 1000, "ITEM", 2),
    ("PLAY", 30, "COIN", 500),
    ("STAGE", 6, "COIN", 500),
    ("GSCORE", 1500, "ITEM", 3),
    ("CHAR", 5, "COIN", 600),
    ("STAGE", 8, "COIN", 800),
]


def quest_rows():
    return [{"idx": i + 1, "quest_id": "Q%02d" % (i + 1), "quest_caption": QUEST_CAPTION[t], "quest_type": t,
             "quest_count": goal, "reward_type": rt, "reward_value": rv}
            for i, (t, goal, rt, rv) in enumerate(QUESTS)]


# Attendance, days 1..14 (days 8..14 repeat for good).  Week one coin values are two-digit so that
# the day icons "boost_00NN" stay short; week two gives boost items only.
ATTEND = [("COIN", 50), ("BOOST", 5), ("COIN", 70), ("BOOST", 1), ("COIN", 90), ("BOOST", 2), ("CHAR", 11),
          ("BOOST", 5), ("BOOST", 3), ("BOOST", 1), ("BOOST", 4), ("BOOST", 5), ("BOOST", 3), ("BOOST", 2)]

BOOSTS = [(1, "JETPACK"), (2, "BONUS_LIFE"), (3, "TROPHY"), (4, "WALLET"), (5, "MAGNET"), (6, "TIMEUP"),
          (7, "FEVER")]

# Chest: (type, id, count, weight); weights add up to 1000 (so a weight of 25 is 2.5 %).
GACHA = [("COIN", 0, 50, 270), ("COIN", 0, 100, 150), ("COIN", 0, 300, 50),
         ("BOOST", 1, 1, 100), ("BOOST", 2, 1, 80), ("BOOST", 3, 1, 100), ("BOOST", 4, 1, 100),
         ("BOOST", 5, 1, 100), ("CHAR", 8, 1, 25), ("CHAR", 12, 1, 25)]

# Rewarded placements: (type, chargetime).  Charge times are minutes; the game reads row 3 (coins,
# x60 s) and row 4 (bonus-life upgrade x5 s, upgrade chest x10 s), so row order follows the type.
ADS = [(1, "ingame", 30), (2, "gameover", 30), (3, "daily", 30), (4, "currency", 10), (5, "upgrade", 4320),
       (6, "quest", 30), (7, "shop", 30), (8, "upgrade_gacha", 30)]

PUSH = [("recent", 86400, 1), ("recent", 259200, 2), ("time", 12, 3), ("time", 19, 4), ("gacha", 0, 5)]

# Achievements: (group, action, goal)
ACHIEVEMENTS = [("LEADERBOARD", "GSCORE", 0),
                ("ACHIEVEMENT", "GSCORE", 500), ("ACHIEVEMENT", "GSCORE", 2000), ("ACHIEVEMENT", "GSCORE", 5000),
                ("ACHIEVEMENT", "ASCORE", 10000), ("ACHIEVEMENT", "ASCORE", 100000),
                ("ACHIEVEMENT", "GCOIN", 50), ("ACHIEVEMENT", "ACOIN", 1000), ("ACHIEVEMENT", "ACOIN", 10000),
                ("ACHIEVEMENT", "STAGE", 3), ("ACHIEVEMENT", "STAGE", 6), ("ACHIEVEMENT", "STAGE", 9),
                ("ACHIEVEMENT", "STAGE", 12),
                ("ACHIEVEMENT", "CHAR", 5), ("ACHIEVEMENT", "CHAR", 10),
                ("ACHIEVEMENT", "PLAY", 10), ("ACHIEVEMENT", "PLAY", 100), ("ACHIEVEMENT", "PLAY", 500),
                ("ACHIEVEMENT", "BOOST", 10), ("ACHIEVEMENT", "BOOST", 50),
                ("ACHIEVEMENT", "REVIVE", 5), ("ACHIEVEMENT", "REVIVE", 30)]

# Named constants: (name, type, value)
CONSTANTS = [
    ("jump_speed", "TYPE_FLOAT", "0.2"),
    ("spring_jump_speed", "TYPE_FLOAT", "5.5"),
    ("trampoline_jump_speed", "TYPE_FLOAT", "5.5"),
    ("jetpack_jump_speed", "TYPE_FLOAT", "2"),
    ("sticky_escape_count", "TYPE_INT", "2"),
    ("magnetic_max_time", "TYPE_INT", "20"),
    ("character_max_distance", "TYPE_INT", "300"),
    ("spring_pass_count", "TYPE_INT", "5"),
    ("trampoline_pass_count", "TYPE_INT", "10"),
    ("jetpack_pass_count", "TYPE_INT", "10"),
    ("wood_broken_time", "TYPE_FLOAT", "0.7"),
    ("fire_reverse_time", "TYPE_FLOAT", "0.6"),
    ("sign_reverse_time", "TYPE_FLOAT", "1"),
    ("combo_time", "TYPE_FLOAT", "0.7"),
    ("combo_rule", "TYPE_FLOAT", "4"),
    ("combo_effect", "TYPE_FLOAT", "5"),
    ("combo_rate", "TYPE_FLOAT", "0.5"),
    ("combo_plate", "TYPE_INT", "20"),
    ("combo_sec", "TYPE_FLOAT", "0.6"),
    ("Fever_Coin_Count", "TYPE_INT", "10"),
    ("Fever_Duration", "TYPE_FLOAT", "10"),
    ("Fever_Coin_Speed", "TYPE_FLOAT", "700"),
    ("Fever_Coin_interval_min", "TYPE_FLOAT", "0.2"),
    ("Fever_Coin_interval_max", "TYPE_FLOAT", "0.5"),
    ("camera_zoom_size", "TYPE_FLOAT", "0.5"),
    ("trophy_percent", "TYPE_FLOAT", "0.5"),
    ("wallet_percent", "TYPE_FLOAT", "0.5"),
    ("revive_price", "TYPE_INT", "100"),
    ("gacha_price", "TYPE_INT", "100"),
    ("gameover_ad_view", "TYPE_INT", "4"),
    ("rate_app_count", "TYPE_INT", "5"),
    ("app_link", "TYPE_STRING", ""),
]


def build():
    bands, first, second, third = foothold_rows()
    data = {
        "constraint_list": [{"constraint_name": n, "value_type": t, "const_value": v} for n, t, v in CONSTANTS],
        "set_foothold_list": bands,
        "foothold_list": first,
        "foothold_list_2nd": second,
        "foothold_list_3rd": third,
        "gameover_list": [{"stage_id": s, "animation_id": a, "animation_probability": w}
                          for s in sorted(GAMEOVER) for a, w in GAMEOVER[s]],
        "character_list": character_rows(),
        "achievement_list": [{"idx": i + 1, "ach_group": g, "ach_type": t, "ach_count": c,
                              "ios_code": "skyhop.ach.%02d" % i if g == "ACHIEVEMENT" else "skyhop.lb.best",
                              "android_code": "skyhop_ach_%02d" % i if g == "ACHIEVEMENT" else "skyhop_lb_best"}
                             for i, (g, t, c) in enumerate(ACHIEVEMENTS)],
        "quest_list": quest_rows(),
        "attend_list": [{"idx": i + 1, "reward_type": t, "reward_value": v} for i, (t, v) in enumerate(ATTEND)],
        "boost_list": [{"idx": i, "boost_caption": "boost_%04d" % i, "boost_resource": "boost_%04d" % i,
                        "boost_type": t} for i, t in BOOSTS],
        "currency_list": [{"idx": 1, "reward_type": 0, "reward_value": 100, "purchase_type": "ADS",
                           "purchase_value": 10}],
        "gacha_list": [{"idx": i + 1, "reward_type": t, "reward_id": rid, "reward_count": n, "probability": w}
                       for i, (t, rid, n, w) in enumerate(GACHA)],
        "ad_list": [{"idx": t, "type": t, "type_id": t, "view_max_count": 0, "initialization": 0,
                     "chargetime": c, "advideokey_AOS": "skyhop-rewarded-%s-aos" % name,
                     "advideokey_iOS": "skyhop-rewarded-%s-ios" % name} for t, name, c in ADS],
        "push_list": [{"idx": i + 1, "type": t, "time": tm, "caption_name": "pushname_%04d" % k,
                       "caption_desc": "pushdesc_%04d" % k} for i, (t, tm, k) in enumerate(PUSH)],
    }
    return data


def dump(data):
    """One row per line, lists in declared order."""
    out = ["{"]
    keys = list(data)
    for ki, key in enumerate(keys):
        rows = data[key]
        out.append('  "%s": [' % key)
        for ri, row in enumerate(rows):
            line = "    " + json.dumps(row, ensure_ascii=False, separators=(", ", ": "))
            out.append(line + ("," if ri + 1 < len(rows) else ""))
        out.append("  ]" + ("," if ki + 1 < len(keys) else ""))
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    text = dump(build())
    json.loads(text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s" % path)


if __name__ == "__main__":
    main()
