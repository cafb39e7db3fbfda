#!/usr/bin/env python3
"""The table checkers accept our content and reject broken copies of it.

Run:  python3 -m unittest tools/table_tools/test_checks.py   (from the repository root)
"""
import copy
import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_climb  # noqa: E402
import check_content  # noqa: E402

TABLES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "tables"))


def load(name):
    with open(os.path.join(TABLES, name), encoding="utf-8") as f:
        return check_climb.lower_keys(json.load(f))


DATA = load("DT_QH_Datas.json")
CAPTIONS = load("DT_QH_Caption.json")


def band(d, first):
    return next(b for b in d["set_foothold_list"] if b["tile_count_min"] == first)


def each(rows, pred, **changes):
    for r in rows:
        if pred(r):
            r.update(changes)


# (what breaks, how, text the report must contain)
CLIMB_CASES = [
    ("a gap beyond the jump", lambda d: each(d["foothold_list"], lambda r: r["gidx"] == 5 and r["foothold_num"] == 3,
                                             dist_max=274), "out of reach (at most 273)"),
    ("a band missing between two others", lambda d: band(d, 51).update(tile_count_max=80),
     "row 81: no band covers this foothold number"),
    ("a hole in a group's sequence", lambda d: d.__setitem__("foothold_list", [
        r for r in d["foothold_list"] if not (r["gidx"] == 3 and r["foothold_num"] == 2)]),
     "no first foothold numbered 2"),
    ("candidates sharing a number all at rarity 0",
     lambda d: each(d["foothold_list"], lambda r: r["gidx"] == 2 and r["foothold_num"] == 2, rarity=0),
     "every first-foothold candidate has rarity 0"),
    ("an extra-foothold pool with no weight",
     lambda d: each(d["foothold_list_2nd"], lambda r: r["gidx"] == 4, rarity=0), "has no weight"),
    ("a hazard main whose safe neighbour may be missing", lambda d: band(d, 86).update(next_fh2_percent=80),
     "the row can hold only hazards"),
    ("hazard mains after a jetpack", lambda d: each(
        d["foothold_list"], lambda r: r["gidx"] == 12 and r["foothold_num"] != 4, fh_property="plate_sticky"),
     "may find no target"),
    ("a stage without a death animation", lambda d: d.__setitem__("gameover_list", [
        r for r in d["gameover_list"] if r["stage_id"] != 7]), "stage 7: no death animation"),
    ("a stage slower than the one before", lambda d: [b.update(camera_speed=0.12) for b in d["set_foothold_list"]
                                                      if b["stage"] == 3], "does not rise"),
    ("a tutorial row on the wrong side",
     lambda d: each(d["foothold_list"], lambda r: r["gidx"] == 1 and r["foothold_num"] == 2, spawn_pos="LEFT"),
     "the tutorial needs a RIGHT foothold"),
    ("fire in the first stage", lambda d: each(d["foothold_list_3rd"], lambda r: r["gidx"] == 2,
                                               fh_property="plate_fire"), "stage 1 should be plain wood"),
    ("a foothold number beyond the walk", lambda d: d["foothold_list"][0].update(foothold_num=500000000),
     "foothold_num 500000000 is out of range"),
]

CONTENT_CASES = [
    ("a constant missing", "data", lambda d: d.__setitem__("constraint_list", [
        r for r in d["constraint_list"] if r["constraint_name"] != "combo_plate"]), "constraint combo_plate: missing"),
    ("a constant of the wrong type", "data", lambda d: each(
        d["constraint_list"], lambda r: r["constraint_name"] == "revive_price", value_type="TYPE_FLOAT"),
     "constraint revive_price: type TYPE_FLOAT"),
    ("a caption key used by a character but not in the table", "data",
     lambda d: d["character_list"][3].update(char_name="char_name_99"), "caption char_name_99: used by character 3"),
    ("a language column left empty", "captions", lambda c: c["caption_all"][0].update(caption_pl=""),
     "caption_pl is empty"),
    ("a translation that drops its placeholder", "captions", lambda c: each(
        c["caption_all"], lambda r: r["caption_id"] == "questname_0005", caption_de="Erreiche die Stufe"),
     "caption questname_0005: caption_de has placeholders"),
    ("no quest counts revives", "data", lambda d: d.__setitem__("quest_list", [
        r for r in d["quest_list"] if r["quest_type"] != "REVIVE"]), "no quest counts REVIVE"),
    ("a chest of characters only", "data", lambda d: d.__setitem__("gacha_list", [
        r for r in d["gacha_list"] if r["reward_type"] == "CHAR"]), "no positive row that is not a character"),
    ("thirteen attendance days", "data", lambda d: d["attend_list"].pop(), "13 rows"),
    ("the starter character at idx 0", "data", lambda d: d["character_list"][0].update(char_type="FREE"),
     "the first free character has idx 0"),
    ("ad rows out of order", "data", lambda d: d["ad_list"].reverse(), "placements 1..8 in type order"),
]


class ClimbCheck(unittest.TestCase):
    def run_climb(self, data):
        report = check_climb.Report(quiet=True)
        check_climb.Climb(data, report, 1000).check()
        return report.errors

    def test_our_climb_passes(self):
        report, _ = check_climb.check_file(os.path.join(TABLES, "DT_QH_Datas.json"), quiet=True)
        self.assertEqual(report.errors, [])

    def test_broken_climbs_fail_naming_the_row(self):
        for what, breakit, expected in CLIMB_CASES:
            with self.subTest(what):
                data = copy.deepcopy(DATA)
                breakit(data)
                errors = self.run_climb(data)
                self.assertTrue(any(expected in e for e in errors), "%s: %s" % (what, errors[:3]))


class ContentCheck(unittest.TestCase):
    def test_our_content_passes(self):
        self.assertEqual(check_content.Checker(DATA, CAPTIONS).run(), [])

    def test_broken_content_fails(self):
        for what, which, breakit, expected in CONTENT_CASES:
            with self.subTest(what):
                data, captions = copy.deepcopy(DATA), copy.deepcopy(CAPTIONS)
                breakit(data if which == "data" else captions)
                errors = check_content.Checker(data, captions).run()
                self.assertTrue(any(expected in e for e in errors), "%s: %s" % (what, errors[:3]))


if __name__ == "__main__":
    unittest.main()
