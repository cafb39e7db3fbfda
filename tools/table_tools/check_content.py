#!/usr/bin/env python3
"""Checks the meta-game rows of the data table and the caption table.

Usage:  python3 tools/table_tools/check_content.py [TABLES_DIR] [--src DIR ...]

  constants   every named constant the game reads is present once, with the type the game reads it as
  characters  families match their atlases; every purchase type occurs; at least two free characters
              (the first free row is the one a new player starts with and must not be idx 0, since a new
              record only takes a free row's idx while its selection is still 0); quest-locked characters
              are free and are the reward of a quest; score characters 13 and 14 cost the 200 and 500
              points at which the shop hands them out anyway
  quests      ids unique, idx ascending, every counted action type used, rewards point at free
              characters or slot boosts
  attendance  14 days; character days give attendance (or free) characters
  boosts      seven rows, idx = type 1..7, icon "boost_000N"
  chest       a positive weight that is not a character (so the redraw of owned characters ends);
              character rows name chest characters
  ads         one row per placement 1..8 in type order (the charge times are read by row position)
  reminders   every reminder kind has a row
  achievements one leaderboard row first among the leaderboard rows, ids filled in
  captions    every key the tables use and every key the game's screens name exists, with text in all
              ten language columns and the same {n} placeholders as the English text; with --src, every
              caption-like literal in those source folders too
Exit status 0 when everything holds, 1 otherwise.
"""
import json
import os
import re
import sys

from tablejson import lower_keys, enum_name as name

LANGS = ["caption_en", "caption_kr", "caption_pt", "caption_sp", "caption_fr", "caption_de", "caption_jp",
         "caption_cn", "caption_pl", "caption_idn"]

# Keys the game's screens, toasts and popups look up by name.
UI_KEYS = (
    ["lobby_%04d" % i for i in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 15, 16, 17, 18, 22, 23, 24, 25, 26,
                                 28, 29, 34)]
    + ["btn_%04d" % i for i in (1, 2, 4, 6, 7, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23)]
    + ["warning_%04d" % i for i in (1, 2, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20, 21)]
    + ["itemname_%04d" % i for i in range(1, 9)]
    + ["etc_%03d" % i for i in range(1, 16)] + ["etc_020"]
    + ["fever_%04d" % i for i in range(1, 5)]
    + ["chestodd_%04d" % i for i in range(1, 8)]
    + ["questname_0011", "questname_0012", "questname_0013"]
    + ["pushdesc_%04d" % i for i in range(12, 18)]
    + ["inappprice_0001", "inapptitlename_0001", "inappdecname_0001", "adgacha_0001", "ADWarning_02",
       "ADWarning_03", "tutorial_0001", "error_0001", "share_0001", "share_0002"]
)
KEY_LITERAL = re.compile(r'"((?:lobby|warning|btn|fever|questname|itemname|pushdesc|pushname|tutorial|error|etc|'
                         r'chestodd|inappprice|inapptitlename|inappdecname|adgacha|share|ADWarning|char_name|'
                         r'char_desc)_\d+)"')
PLACEHOLDER = re.compile(r"\{\d+[^}]*\}")

CONSTANTS = {
    "jump_speed": "TYPE_FLOAT", "spring_jump_speed": "TYPE_FLOAT", "trampoline_jump_speed": "TYPE_FLOAT",
    "jetpack_jump_speed": "TYPE_FLOAT", "sticky_escape_count": "TYPE_INT", "magnetic_max_time": "TYPE_INT",
    "character_max_distance": "TYPE_INT", "spring_pass_count": "TYPE_INT", "trampoline_pass_count": "TYPE_INT",
    "jetpack_pass_count": "TYPE_INT", "wood_broken_time": "TYPE_FLOAT", "fire_reverse_time": "TYPE_FLOAT",
    "sign_reverse_time": "TYPE_FLOAT", "combo_time": "TYPE_FLOAT", "combo_rule": "TYPE_FLOAT",
    "combo_effect": "TYPE_FLOAT", "combo_rate": "TYPE_FLOAT", "combo_plate": "TYPE_INT",
    "combo_sec": "TYPE_FLOAT", "Fever_Coin_Count": "TYPE_INT", "Fever_Duration": "TYPE_FLOAT",
    "Fever_Coin_Speed": "TYPE_FLOAT", "Fever_Coin_interval_min": "TYPE_FLOAT",
    "Fever_Coin_interval_max": "TYPE_FLOAT", "camera_zoom_size": "TYPE_FLOAT", "trophy_percent": "TYPE_FLOAT",
    "wallet_percent": "TYPE_FLOAT", "revive_price": "TYPE_INT", "gacha_price": "TYPE_INT",
    "gameover_ad_view": "TYPE_INT", "rate_app_count": "TYPE_INT", "app_link": "TYPE_STRING",
}
VALUE_TYPE = ["TYPE_INT", "TYPE_FLOAT", "TYPE_STRING"]
CHAR_TYPE = ["KOVA", "LUMI", "SPECIAL"]
PURCHASE = {0: "FREE", 1: "COIN", 3: "ADS", 4: "GACHA", 6: "ATTEND", 7: "POINT"}
ACTIONS = ["GSCORE", "GCOIN", "ASCORE", "ACOIN", "STAGE", "CHAR", "PLAY", "BOOST", "REVIVE", "SNS"]
COUNTED_ACTIONS = ACTIONS[:9]
QUEST_REWARD = ["COIN", "CHARACTER", "ITEM"]
ATTEND_REWARD = ["COIN", "CHAR", "BOOST", "JETPACK", "BONUS_LIFE", "TROPHY", "WALLET", "MAGNET", "TIMEUP", "FEVER"]
GACHA_REWARD = ["BOOST", "COIN", "CHAR"]
BOOST_TYPE = {1: "JETPACK", 2: "BONUS_LIFE", 3: "TROPHY", 4: "WALLET", 5: "MAGNET", 6: "TIMEUP", 7: "FEVER"}
ENABLE_TYPE = ["recent", "time", "gacha"]
GROUP_TYPE = ["LEADERBOARD", "ACHIEVEMENT"]
FAMILY_ATLAS = {"KOVA": "Character", "LUMI": "Costume", "SPECIAL": "Special"}
SLOT_BOOSTS = {1, 2, 3, 4, 5}          # boosts with a lobby slot (the last two rows are upgrade-only)
SHOP_SCORE_UNLOCKS = {13: 200, 14: 500, 26: 1000, 27: 2000}


class Checker:
    def __init__(self, data, captions, src_dirs=()):
        self.d = data
        self.captions = captions
        self.src_dirs = src_dirs
        self.errors = []

    def err(self, text):
        self.errors.append(text)

    def run(self):
        for step in (self.constants, self.characters, self.quests, self.attendance, self.boosts, self.chest,
                     self.ads, self.reminders, self.achievements, self.currency, self.caption_table):
            step()
        return self.errors

    def constants(self):
        seen = {}
        for row in self.d.get("constraint_list", []):
            n = row.get("constraint_name")
            if n in seen:
                self.err("constraint %s: listed twice (the first row wins)" % n)
                continue
            seen[n] = row
        for n, kind in CONSTANTS.items():
            row = seen.get(n)
            if row is None:
                self.err("constraint %s: missing" % n)
                continue
            got = name(row.get("value_type"), VALUE_TYPE)
            if got != kind:
                self.err("constraint %s: type %s, the game reads %s" % (n, got, kind))
            text = row.get("const_value")
            if not isinstance(text, str):
                self.err("constraint %s: const_value is not text" % n)
            elif kind != "TYPE_STRING":
                try:
                    int(text) if kind == "TYPE_INT" else float(text)
                except ValueError:
                    self.err("constraint %s: %r does not parse" % (n, text))

    def characters(self):
        rows = self.d.get("character_list", [])
        self.char_by_idx = {}
        types = set()
        free = []
        for r in rows:
            idx = r.get("idx")
            where = "character %s" % idx
            if idx in self.char_by_idx:
                self.err("%s: idx used twice" % where)
            self.char_by_idx[idx] = r
            fam = name(r.get("type"), CHAR_TYPE)
            atlas = str(r.get("char_atlas_name"))
            if fam not in FAMILY_ATLAS or not atlas.startswith(FAMILY_ATLAS[fam]):
                self.err("%s: family %s in atlas %s" % (where, fam, atlas))
            ptype = name(r.get("char_type"), PURCHASE)
            types.add(ptype)
            if ptype == "FREE" and not r.get("quest_open"):
                free.append(idx)
            if r.get("quest_open"):
                if ptype != "FREE":
                    self.err("%s: quest-locked but %s (a quest only grants free characters)" % (where, ptype))
                if not r.get("quest_id"):
                    self.err("%s: quest-locked without quest_id" % where)
            if ptype in ("COIN", "ADS", "POINT") and r.get("char_price", 0) <= 0:
                self.err("%s: %s with no price" % (where, ptype))
            if idx in SHOP_SCORE_UNLOCKS:
                if ptype != "POINT" or r.get("char_price") != SHOP_SCORE_UNLOCKS[idx]:
                    self.err("%s: the shop unlocks it at a best score of %d, so it should be POINT %d"
                             % (where, SHOP_SCORE_UNLOCKS[idx], SHOP_SCORE_UNLOCKS[idx]))
            for key in ("char_name", "char_caption"):
                if not r.get(key):
                    self.err("%s: no %s" % (where, key))
        for t in PURCHASE.values():
            if t not in types:
                self.err("characters: no %s character" % t)
        if len(free) < 2:
            self.err("characters: fewer than two free characters for a new player")
        elif free[0] == 0:
            self.err("characters: the first free character has idx 0, so a new player would start with the "
                     "second free one")

    def quests(self):
        rows = self.d.get("quest_list", [])
        ids, last, kinds = set(), None, set()
        quest_reward_chars = {}
        for r in rows:
            where = "quest %s" % r.get("quest_id")
            if r.get("quest_id") in ids:
                self.err("%s: quest_id used twice" % where)
            ids.add(r.get("quest_id"))
            if last is not None and r.get("idx", 0) <= last:
                self.err("%s: idx not ascending" % where)
            last = r.get("idx", 0)
            t = name(r.get("quest_type"), ACTIONS)
            kinds.add(t)
            if t == "SNS":
                self.err("%s: nothing counts SNS, the quest could only be skipped" % where)
            if r.get("quest_count", 0) <= 0:
                self.err("%s: goal %s" % (where, r.get("quest_count")))
            rt, rv = name(r.get("reward_type"), QUEST_REWARD), r.get("reward_value", 0)
            if rt == "CHARACTER":
                c = self.char_by_idx.get(rv)
                if c is None or name(c.get("char_type"), PURCHASE) != "FREE":
                    self.err("%s: rewards character %s, which is not a free character" % (where, rv))
                quest_reward_chars[rv] = r.get("quest_id")
            elif rt == "ITEM" and rv not in SLOT_BOOSTS:
                self.err("%s: rewards boost %s, which has no lobby slot" % (where, rv))
            elif rt == "COIN" and rv <= 0:
                self.err("%s: rewards %s coins" % (where, rv))
            if not r.get("quest_caption"):
                self.err("%s: no quest_caption" % where)
        for t in COUNTED_ACTIONS:
            if t not in kinds:
                self.err("quests: no quest counts %s" % t)
        if len(rows) < 20:
            self.err("quests: only %d quests" % len(rows))
        for idx, c in self.char_by_idx.items():
            if c.get("quest_open"):
                if c.get("quest_id") not in ids:
                    self.err("character %s: unlocked by quest %s, which does not exist" % (idx, c.get("quest_id")))
                elif quest_reward_chars.get(idx) != c.get("quest_id"):
                    self.err("character %s: quest %s does not reward it" % (idx, c.get("quest_id")))

    def attendance(self):
        rows = self.d.get("attend_list", [])
        if len(rows) != 14:
            self.err("attendance: %d rows, the calendar has 14 days" % len(rows))
        for i, r in enumerate(rows):
            t, v = name(r.get("reward_type"), ATTEND_REWARD), r.get("reward_value", 0)
            where = "attendance day %d" % (i + 1)
            if t == "CHAR":
                c = self.char_by_idx.get(v)
                if c is None or name(c.get("char_type"), PURCHASE) not in ("ATTEND", "FREE"):
                    self.err("%s: character %s is not an attendance character" % (where, v))
                if i >= 7:
                    self.err("%s: a character in the repeating second week" % where)
            elif t == "COIN":
                if v <= 0:
                    self.err("%s: %s coins" % (where, v))
                if i >= 7:
                    self.err("%s: coins in the second week show the icon boost_000%d" % (where, v))
            elif t == "TROPHY":
                self.err("%s: reward type 5 gives nothing" % where)
            elif v not in SLOT_BOOSTS:
                self.err("%s: boost %s has no lobby slot" % (where, v))

    def boosts(self):
        rows = self.d.get("boost_list", [])
        if [r.get("idx") for r in rows] != list(range(1, 8)):
            self.err("boosts: rows must be idx 1..7 in order")
        for r in rows:
            idx = r.get("idx")
            if name(r.get("boost_type"), BOOST_TYPE) != BOOST_TYPE.get(idx):
                self.err("boost %s: type %s" % (idx, r.get("boost_type")))
            if r.get("boost_resource") != "boost_%04d" % (idx or 0):
                self.err("boost %s: icon %s" % (idx, r.get("boost_resource")))

    def chest(self):
        rows = self.d.get("gacha_list", [])
        if not any(r.get("probability", 0) > 0 and name(r.get("reward_type"), GACHA_REWARD) != "CHAR"
                   for r in rows):
            self.err("chest: no positive row that is not a character")
        for r in rows:
            t = name(r.get("reward_type"), GACHA_REWARD)
            where = "chest row %s" % r.get("idx")
            if t == "CHAR":
                c = self.char_by_idx.get(r.get("reward_id"))
                if c is None or name(c.get("char_type"), PURCHASE) != "GACHA":
                    self.err("%s: character %s is not a chest character" % (where, r.get("reward_id")))
            elif t == "BOOST":
                if r.get("reward_id") not in SLOT_BOOSTS or r.get("reward_count", 0) <= 0:
                    self.err("%s: boost %s x%s" % (where, r.get("reward_id"), r.get("reward_count")))
            elif r.get("reward_count", 0) <= 0:
                self.err("%s: %s coins" % (where, r.get("reward_count")))
        for idx, c in self.char_by_idx.items():
            if name(c.get("char_type"), PURCHASE) == "GACHA" and not any(
                    name(r.get("reward_type"), GACHA_REWARD) == "CHAR" and r.get("reward_id") == idx
                    and r.get("probability", 0) > 0 for r in rows):
                self.err("character %s: a chest character that no chest row gives" % idx)
        for idx, c in self.char_by_idx.items():
            if name(c.get("char_type"), PURCHASE) == "ATTEND" and not any(
                    name(r.get("reward_type"), ATTEND_REWARD) == "CHAR" and r.get("reward_value") == idx
                    for r in self.d.get("attend_list", [])):
                self.err("character %s: an attendance character that no day gives" % idx)

    def ads(self):
        rows = self.d.get("ad_list", [])
        if [r.get("type") for r in rows] != list(range(1, 9)):
            self.err("ads: rows must be the placements 1..8 in type order")
        for r in rows:
            if r.get("chargetime", 0) <= 0:
                self.err("ad placement %s: charge time %s" % (r.get("type"), r.get("chargetime")))
            if not r.get("advideokey_aos"):
                self.err("ad placement %s: no unit id" % r.get("type"))

    def reminders(self):
        rows = self.d.get("push_list", [])
        kinds = {name(r.get("type"), ENABLE_TYPE) for r in rows}
        for k in ENABLE_TYPE:
            if k not in kinds:
                self.err("reminders: no %s row" % k)
        for r in rows:
            t = name(r.get("type"), ENABLE_TYPE)
            if t == "time" and not 0 <= r.get("time", -1) <= 23:
                self.err("reminder %s: hour %s" % (r.get("idx"), r.get("time")))
            if t == "recent" and r.get("time", 0) < 1:
                self.err("reminder %s: delay %s" % (r.get("idx"), r.get("time")))

    def achievements(self):
        rows = self.d.get("achievement_list", [])
        boards = [r for r in rows if name(r.get("ach_group"), GROUP_TYPE) == "LEADERBOARD"]
        if not boards:
            self.err("achievements: no leaderboard row")
        codes = set()
        for r in rows:
            code = r.get("android_code")
            if not code:
                self.err("achievement %s: no android_code" % r.get("idx"))
            elif code in codes:
                self.err("achievement %s: android_code %s used twice" % (r.get("idx"), code))
            codes.add(code)
            if name(r.get("ach_group"), GROUP_TYPE) == "ACHIEVEMENT" and r.get("ach_count", 0) <= 0:
                self.err("achievement %s: goal %s" % (r.get("idx"), r.get("ach_count")))

    def currency(self):
        rows = self.d.get("currency_list", [])
        if not any(r.get("purchase_type") in (0, "ADS") and r.get("idx") != 7 for r in rows):
            self.err("currency: no free-coin row")

    def used_keys(self):
        keys = {}
        for r in self.d.get("character_list", []):
            keys.setdefault(r.get("char_name"), "character %s" % r.get("idx"))
            keys.setdefault(r.get("char_caption"), "character %s" % r.get("idx"))
        for r in self.d.get("quest_list", []):
            keys.setdefault(r.get("quest_caption"), "quest %s" % r.get("quest_id"))
        for r in self.d.get("boost_list", []):
            keys.setdefault(r.get("boost_caption"), "boost %s" % r.get("idx"))
        for r in self.d.get("push_list", []):
            keys.setdefault(r.get("caption_name"), "reminder %s" % r.get("idx"))
            keys.setdefault(r.get("caption_desc"), "reminder %s" % r.get("idx"))
        for k in UI_KEYS:
            keys.setdefault(k, "the game's screens")
        for folder in self.src_dirs:
            for root, _, files in os.walk(folder):
                for f in files:
                    if not f.endswith((".cpp", ".h", ".hpp", ".json")):
                        continue
                    path = os.path.join(root, f)
                    with open(path, encoding="utf-8", errors="replace") as fh:
                        for m in KEY_LITERAL.finditer(fh.read()):
                            keys.setdefault(m.group(1), path)
        keys.pop(None, None)
        keys.pop("", None)
        return keys

    def caption_table(self):
        table = {}
        for r in self.captions.get("caption_all", []):
            cid = r.get("caption_id")
            if cid in table:
                self.err("caption %s: listed twice (the first row wins)" % cid)
                continue
            table[cid] = r
            en = r.get("caption_en") or ""
            want = sorted(PLACEHOLDER.findall(en))
            for col in LANGS:
                text = r.get(col)
                if not isinstance(text, str) or not text.strip():
                    self.err("caption %s: %s is empty" % (cid, col))
                elif sorted(PLACEHOLDER.findall(text)) != want:
                    self.err("caption %s: %s has placeholders %s, English has %s"
                             % (cid, col, PLACEHOLDER.findall(text), want))
        for key, user in sorted(self.used_keys().items()):
            if key not in table:
                self.err("caption %s: used by %s but missing" % (key, user))


def main(argv):
    src = []
    args = []
    i = 0
    while i < len(argv):
        if argv[i] == "--src":
            src.append(argv[i + 1])
            i += 2
        else:
            args.append(argv[i])
            i += 1
    folder = args[0] if args else "content/tables"
    with open(os.path.join(folder, "DT_QH_Datas.json"), encoding="utf-8") as f:
        data = lower_keys(json.load(f))
    with open(os.path.join(folder, "DT_QH_Caption.json"), encoding="utf-8") as f:
        captions = lower_keys(json.load(f))
    errors = Checker(data, captions, src).run()
    for e in errors:
        print("ERROR: " + e)
    print("checked %s: %d problems" % (folder, len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
