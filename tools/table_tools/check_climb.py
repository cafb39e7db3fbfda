#!/usr/bin/env python3
"""Checks that the climb described by the data table is playable.

Usage:  python3 tools/table_tools/check_climb.py [DT_QH_Datas.json] [--rows N] [--quiet] [--summary]

The row-by-row layout of a run is deterministic apart from the weighted picks: row r takes the band
that covers r, the band's group, and the group's sequence position (1, 2, ..., n, 1, 2, ...; restarted
at 1 whenever the group changes between two rows).  The checker walks the rows with exactly those
lookup rules and then looks at every outcome the random picks could produce:

  bands       every foothold number from 1 up is covered; stages never go down; the camera speed rises
              from stage to stage and is the same within a stage; every stage has a death animation
  pools       every sequence position of a group has a first-foothold candidate (numbers 1..n without
              holes); no weighted pool (first, second or third) can come out empty
  reach       every gap a row can have fits a jump: the character's pivot stands 27 below its foothold
              and a jump reaches character_max_distance above the pivot, so a gap may be at most
              character_max_distance - 27 (and must be positive)
  safe way    every row, whatever the picks, holds at least one foothold that is not a hazard (thorn,
              broken wood, fire, sign, sticky, time-up), so the climb never forces the player onto one
              (the lowest foothold on a side is always the next row's, so a safe foothold there can be
              pressed)
  auto jumps  from every row where a spring, a trampoline or a jetpack can start an automatic jump (and
              from row 0, the jetpack boost), every pass count the game can use finds a main foothold
              of a target kind within five rows; rows that a running fever has just turned rainbow
              (up to five above the start) do not count
  revive      every ten consecutive rows hold a row whose main or second foothold is sure to be wood
  opening     row 1 is a centre foothold and row 2 a right one (the first-run tutorial asks for a centre
              tap, then a right tap), and stage 1 holds nothing but wood

With --summary it also prints, per band, the average gap, the seconds the camera needs to rise one row,
how often a row has two or three footholds or a hazard, and the pickups per 100 rows.

Exit status 0 when everything holds, 1 otherwise; every failure names the row, band and candidate.
"""
import json
import sys

from tablejson import lower_keys, enum_name
from collections import OrderedDict

# Enumerations (names and numbers are both accepted, as the game's reader does).
PROPERTY = ["plate_wood1", "plate_wood2", "plate_wood3", "plate_wood4", "plate_wood5", "plate_wood6",
            "plate_thorn", "plate_brokenwood", "plate_fire", "plate_sign", "plate_sticky",
            "plate_trampoline", "plate_spring", "plate_timeup", "plate_rainbow", "plate_end"]
SPAWN = ["LEFT", "RIGHT", "CENTER"]
ITEM = ["NONE", "COIN", "JETPACK", "MAGNET", "APPEARCOIN", "FEVERPOINT"]
VALUE_TYPE = ["TYPE_INT", "TYPE_FLOAT", "TYPE_STRING"]

WOOD = {"plate_wood%d" % i for i in range(1, 7)}
HAZARD = {"plate_thorn", "plate_brokenwood", "plate_fire", "plate_sign", "plate_sticky", "plate_timeup"}
SAFE = WOOD | {"plate_spring", "plate_trampoline"}
TARGET = WOOD | {"plate_brokenwood", "plate_trampoline", "plate_spring", "plate_timeup"}
DEATH_ANIMATIONS = {"dead_fall", "dead_thorn", "dead_fire", "dead_broken", "dead_sign", "dead_space"}

PIVOT_BELOW_FOOTHOLD = 27
AUTO_JUMP_WINDOW = 5
FEVER_RAINBOW_ROWS = 6           # rows below grounded + 6 turn rainbow during fever
JETPACK_PASS_BY_LEVEL = [5, 10, 15, 20, 25, 30, 40]   # the jetpack upgrade values, levels 1..7
REVIVE_WINDOW = 10
WORLD_TO_LAYOUT = 640.0          # the camera speed is in world units; one world unit is 640 layout units


class Constants:
    def __init__(self, rows):
        self.rows = OrderedDict()
        for row in rows:
            self.rows.setdefault(row.get("constraint_name"), row)

    def get(self, name, kind, default):
        row = self.rows.get(name)
        if row is None or enum_name(row.get("value_type"), VALUE_TYPE) != kind:
            return default
        text = row.get("const_value") or ""
        try:
            return int(text) if kind == "TYPE_INT" else float(text)
        except ValueError:
            return 0


class Candidate:
    def __init__(self, row, list_name):
        self.row = row
        self.list_name = list_name
        self.index = row.get("index", 0)
        self.gidx = row.get("gidx", 0)
        self.num = row.get("foothold_num", 0)
        self.rarity = row.get("rarity", 0)
        self.dmin = row.get("dist_min", 0)
        self.dmax = row.get("dist_max", 0)
        prop = row.get("fh_property")
        self.kind = "Invalid" if prop == -1 else enum_name(prop, PROPERTY)
        self.side = enum_name(row.get("spawn_pos", 0), SPAWN)
        self.item = enum_name(row.get("respawn_item_type", 0), ITEM)

    def __repr__(self):
        return "%s index %s (%s %s %s)" % (self.list_name, self.index, self.side, self.kind, self.item)


class Report:
    def __init__(self, quiet=False):
        self.errors = []
        self.notes = []
        self.quiet = quiet

    def error(self, text):
        self.errors.append(text)

    def note(self, text):
        self.notes.append(text)


MAX_FOOTHOLD_NUMBER = 100000


def weighted_options(cands):
    """What a weighted pick over cands can return; None when the pool would be empty."""
    live = [c for c in cands if c.rarity > 0]
    return live if live else None


class Climb:
    def __init__(self, data, report, rows_to_check=None):
        self.r = report
        self.data = data
        self.const = Constants(data.get("constraint_list", []))
        self.reach = self.const.get("character_max_distance", "TYPE_INT", 300) - PIVOT_BELOW_FOOTHOLD
        self.bands = data.get("set_foothold_list", [])
        self.first = [Candidate(r, "foothold_list") for r in data.get("foothold_list", [])]
        self.second = [Candidate(r, "foothold_list_2nd") for r in data.get("foothold_list_2nd", [])]
        self.third = [Candidate(r, "foothold_list_3rd") for r in data.get("foothold_list_3rd", [])]
        self.by_group = {}
        for name, cands in (("first", self.first), ("second", self.second), ("third", self.third)):
            for c in cands:
                self.by_group.setdefault((name, c.gidx), []).append(c)
        last_min = self.bands[-1].get("tile_count_min", 1) if self.bands else 1
        # Numbers beyond this are reported instead of walked: the walk covers every row up to them.
        far = [c for c in self.first if c.num > MAX_FOOTHOLD_NUMBER]
        for c in far:
            report.error("%r: foothold_num %d is out of range (at most %d)" % (c, c.num, MAX_FOOTHOLD_NUMBER))
        if last_min > MAX_FOOTHOLD_NUMBER:
            report.error("set_foothold_list: the last band's tile_count_min %d is out of range (at most %d)"
                         % (last_min, MAX_FOOTHOLD_NUMBER))
        longest = max([c.num for c in self.first if c.num <= MAX_FOOTHOLD_NUMBER] + [1])
        walkable = not far and last_min <= MAX_FOOTHOLD_NUMBER
        self.rows_to_check = (rows_to_check or max(1500, last_min) + 4 * longest + 100) if walkable else 0

    # -- lookups, as the game does them ------------------------------------------------------
    def band_for(self, n):
        if not self.bands:
            return None
        if n >= self.bands[-1].get("tile_count_min", 0):
            return self.bands[-1]
        for b in self.bands:
            if b.get("tile_count_min", 0) <= n <= b.get("tile_count_max", 0):
                return b
        return None

    def first_lookup(self, gidx, num):
        cands = self.by_group.get(("first", gidx), [])
        lo = min([c.num for c in cands], default=2 ** 31 - 1)
        hi = max([c.num for c in cands], default=-2 ** 31)
        if hi < num or lo == hi or num < lo:
            num = 1
        nxt = 1 if hi < num + 1 else num + 1
        return num, nxt, [c for c in cands if c.num == num]

    # -- the walk ----------------------------------------------------------------------------
    def layout(self):
        """Rows 1..N with their band, group, sequence number and candidate sets."""
        rows = {}
        before_group, next_num = 0, 1
        for n in range(1, self.rows_to_check + 1):
            band = self.band_for(n)
            if band is None:
                self.r.error("row %d: no band covers this foothold number" % n)
                continue
            g = band.get("foothold_gidx", 0)
            seq = next_num if (before_group != 0 and before_group == g) else 1
            before_group = g
            seq, next_num, cands = self.first_lookup(g, seq)
            if not cands:
                self.r.error("row %d (band %d-%d, group %d): no first foothold numbered %d"
                             % (n, band.get("tile_count_min"), band.get("tile_count_max"), g, seq))
                continue
            if len(cands) == 1:
                mains = cands
            else:
                mains = weighted_options(cands)
                if mains is None:
                    self.r.error("row %d (group %d, number %d): every first-foothold candidate has rarity 0"
                                 % (n, g, seq))
                    continue
            rows[n] = {"band": band, "group": g, "seq": seq, "mains": mains,
                       "fh2": band.get("next_fh2_percent", 0), "fh3": band.get("next_fh3_percent", 0)}
        return rows

    def extras(self, row, main):
        """All (second, third) outcomes for a main candidate; None stands for no foothold."""
        g = row["group"]
        outcomes = []
        seconds_pool = [c for c in self.by_group.get(("second", g), []) if c.side != main.side]
        if row["fh2"] > 0 and seconds_pool:
            opts = weighted_options(seconds_pool)
            if opts is None:
                raise PoolError("second-foothold pool of group %d without %s has no weight" % (g, main.side))
            seconds = list(opts) + ([] if row["fh2"] >= 100 else [None])
        else:
            seconds = [None]
        for s in seconds:
            taken = {main.side} | ({s.side} if s else set())
            thirds_pool = [c for c in self.by_group.get(("third", g), []) if c.side not in taken]
            if row["fh3"] > 0 and thirds_pool:
                opts = weighted_options(thirds_pool)
                if opts is None:
                    raise PoolError("third-foothold pool of group %d without %s has no weight"
                                    % (g, "/".join(sorted(taken))))
                thirds = list(opts) + ([] if row["fh3"] >= 100 else [None])
            else:
                thirds = [None]
            for t in thirds:
                outcomes.append((s, t))
        return outcomes

    def where(self, n, row):
        b = row["band"]
        return "row %d (stage %s, band %s-%s, group %d, number %d)" % (
            n, b.get("stage"), b.get("tile_count_min"), b.get("tile_count_max"), row["group"], row["seq"])

    def check(self):
        self.check_bands()
        rows = self.layout()
        self.check_rows(rows)
        self.check_auto_jumps(rows)
        self.check_revive(rows)
        self.check_opening(rows)
        return rows

    def check_opening(self, rows):
        for n, side in ((1, "CENTER"), (2, "RIGHT")):
            row = rows.get(n)
            if row and any(m.side != side for m in row["mains"]):
                self.r.error("%s: the tutorial needs a %s foothold here, the row may put it elsewhere"
                             % (self.where(n, row), side))
        for n, row in sorted(rows.items()):
            if row["band"].get("stage") != 1:
                continue
            for c in row["possible"]:
                if c.kind not in WOOD:
                    self.r.error("%s: stage 1 should be plain wood, %r can appear" % (self.where(n, row), c))
                    break

    # -- statistics for the designer's note -----------------------------------------------------
    def row_stats(self, row):
        """Exact expectations for one row: (gap, P(2+ footholds), P(3), P(any hazard), items)."""
        g = row["group"]
        mains = [m for m in row["mains"] if m.rarity > 0] or row["mains"]
        total = float(sum(m.rarity for m in mains)) or 1.0
        gap = p2 = p3 = haz = 0.0
        items = {}
        for m in mains:
            pm = (m.rarity or 1) / total if len(mains) > 1 else 1.0
            gap += pm * (m.dmin + m.dmax) / 2.0
            sec_pool = [c for c in self.by_group.get(("second", g), []) if c.side != m.side and c.rarity > 0]
            q2 = row["fh2"] / 100.0 if sec_pool else 0.0
            seconds = [(None, 1.0 - q2)] + [(c, q2 * c.rarity / float(sum(x.rarity for x in sec_pool)))
                                            for c in sec_pool]
            for s_, ps in seconds:
                if ps <= 0:
                    continue
                taken = {m.side} | ({s_.side} if s_ else set())
                th_pool = [c for c in self.by_group.get(("third", g), []) if c.side not in taken and c.rarity > 0]
                q3 = row["fh3"] / 100.0 if th_pool else 0.0
                thirds = [(None, 1.0 - q3)] + [(c, q3 * c.rarity / float(sum(x.rarity for x in th_pool)))
                                               for c in th_pool]
                for t_, pt in thirds:
                    p = pm * ps * pt
                    if p <= 0:
                        continue
                    here = [x for x in (m, s_, t_) if x]
                    if len(here) >= 2:
                        p2 += p
                    if len(here) == 3:
                        p3 += p
                    if any(x.kind in HAZARD for x in here):
                        haz += p
                    for x in here:
                        if x.item != "NONE":
                            items[x.item] = items.get(x.item, 0.0) + p
        return gap, p2, p3, haz, items

    def summary(self, rows):
        bands = OrderedDict()
        for n, row in sorted(rows.items()):
            b = row["band"]
            key = (b.get("stage"), b.get("tile_count_min"), b.get("tile_count_max"))
            bands.setdefault(key, []).append((row, self.row_stats(row)))
        lines = ["stage  rows        speed  gap  s/row  2+ft  3ft  hazard  coin fever magnet shower jetpack"]
        for (st, lo, hi), entries in bands.items():
            k = float(len(entries))
            speed = entries[0][0]["band"].get("camera_speed", 0)
            gap = sum(e[1][0] for e in entries) / k
            p2 = sum(e[1][1] for e in entries) / k
            p3 = sum(e[1][2] for e in entries) / k
            hz = sum(e[1][3] for e in entries) / k
            it = {}
            for e in entries:
                for name, v in e[1][4].items():
                    it[name] = it.get(name, 0.0) + v
            per100 = lambda name: 100.0 * it.get(name, 0.0) / k
            label = "%d-%s" % (lo, hi if hi < 100000 else "")
            secs = gap / (speed * WORLD_TO_LAYOUT) if speed else 0
            lines.append("%5d  %-10s %5.2f %5.0f %6.2f %4.0f%% %3.0f%% %6.0f%% %5.1f %5.1f %6.1f %6.1f %7.1f"
                         % (st, label, speed, gap, secs, 100 * p2, 100 * p3, 100 * hz, per100("COIN"),
                            per100("FEVERPOINT"), per100("MAGNET"), per100("APPEARCOIN"), per100("JETPACK")))
        first = OrderedDict()
        for n, row in sorted(rows.items()):
            for c in row["possible"]:
                first.setdefault(c.kind, n)
                if c.item != "NONE":
                    first.setdefault(c.item, n)
        lines.append("first row where each kind or pickup can appear: "
                     + ", ".join("%s %d" % (k.replace("plate_", ""), n) for k, n in first.items()))
        return "\n".join(lines)

    def check_bands(self):
        if not self.bands:
            self.r.error("set_foothold_list is empty")
            return
        speeds = {}
        prev_stage, prev_max = None, 0
        for b in self.bands:
            lo, hi, st = b.get("tile_count_min", 0), b.get("tile_count_max", 0), b.get("stage", 0)
            name = "band %s-%s" % (lo, hi)
            if lo > hi:
                self.r.error("%s: tile_count_min above tile_count_max" % name)
            if lo != prev_max + 1:
                self.r.error("%s: does not start right after the previous band (ends at %d)" % (name, prev_max))
            prev_max = hi
            if prev_stage is not None and st < prev_stage:
                self.r.error("%s: stage %d after stage %d" % (name, st, prev_stage))
            prev_stage = st
            for key in ("next_fh2_percent", "next_fh3_percent"):
                if not 0 <= b.get(key, 0) <= 100:
                    self.r.error("%s: %s outside 0..100" % (name, key))
            speeds.setdefault(st, set()).add(b.get("camera_speed", 0))
        last = None
        for st in sorted(speeds):
            if len(speeds[st]) > 1:
                self.r.error("stage %d: its bands use different camera speeds %s" % (st, sorted(speeds[st])))
            top = max(speeds[st])
            if top <= 0:
                self.r.error("stage %d: camera speed %s is not positive" % (st, top))
            if last is not None and min(speeds[st]) <= last:
                self.r.error("stage %d: camera speed %s does not rise above the previous stage's %s"
                             % (st, min(speeds[st]), last))
            last = top
        weights = {}
        for row in self.data.get("gameover_list", []):
            anim = row.get("animation_id")
            if anim not in DEATH_ANIMATIONS:
                self.r.error("gameover_list stage %s: unknown animation %r" % (row.get("stage_id"), anim))
            weights[row.get("stage_id")] = weights.get(row.get("stage_id"), 0) + max(0, row.get(
                "animation_probability", 0))
        for st in sorted(speeds):
            if weights.get(st, 0) <= 0:
                self.r.error("stage %d: no death animation with a positive weight" % st)

    def check_rows(self, rows):
        seen_candidates = set()
        for n, row in sorted(rows.items()):
            row_failed = False
            for m in row["mains"]:
                if m.index not in seen_candidates:
                    seen_candidates.add(m.index)
                    if m.dmin <= 0 or m.dmin > m.dmax:
                        self.r.error("%s: %r has a gap range %d..%d" % (self.where(n, row), m, m.dmin, m.dmax))
                    if m.dmax > self.reach:
                        self.r.error("%s: %r may be %d above the row below, out of reach (at most %d)"
                                     % (self.where(n, row), m, m.dmax, self.reach))
                    if m.kind not in PROPERTY[:14]:
                        self.r.error("%s: %r has no table kind" % (self.where(n, row), m))
                if row_failed:
                    continue
                try:
                    outcomes = self.extras(row, m)
                except PoolError as e:
                    self.r.error("%s: %s" % (self.where(n, row), e))
                    row_failed = True
                    continue
                for s, t in outcomes:
                    kinds = [m.kind] + [x.kind for x in (s, t) if x]
                    if not any(k in SAFE for k in kinds):
                        self.r.error("%s: the row can hold only hazards: %s"
                                     % (self.where(n, row), ", ".join(repr(x) for x in (m, s, t) if x)))
                        row_failed = True
                        break
            row["possible"] = self.possible_footholds(row)

    def possible_footholds(self, row):
        found = list(row["mains"])
        g = row["group"]
        if row["fh2"] > 0:
            found += [c for c in self.by_group.get(("second", g), []) if c.rarity > 0]
        if row["fh3"] > 0:
            found += [c for c in self.by_group.get(("third", g), []) if c.rarity > 0]
        return found

    def auto_jump_passes(self, cand):
        passes = []
        if cand.kind == "plate_spring":
            passes.append(("spring", self.const.get("spring_pass_count", "TYPE_INT", 5)))
        if cand.kind == "plate_trampoline":
            passes.append(("trampoline", self.const.get("trampoline_pass_count", "TYPE_INT", 10)))
        if cand.item == "JETPACK":
            passes += [("jetpack level %d" % (i + 1), p) for i, p in enumerate(JETPACK_PASS_BY_LEVEL)]
        return passes

    def check_auto_jumps(self, rows):
        def sure_target(t, start):
            row = rows.get(t)
            return (row is not None and t >= start + FEVER_RAINBOW_ROWS
                    and all(m.kind in TARGET for m in row["mains"]))

        starts = [(0, "jetpack boost", p) for p in JETPACK_PASS_BY_LEVEL]
        limit = max(rows) - 60 if rows else 0
        for n, row in sorted(rows.items()):
            if n > limit:
                break
            for cand in row.get("possible", []):
                for what, p in self.auto_jump_passes(cand):
                    starts.append((n, "%s on %r" % (what, cand), p))
        reported = set()
        for b, what, p in starts:
            if any(sure_target(b + p + i, b) for i in range(AUTO_JUMP_WINDOW)):
                continue
            key = (b, p)
            if key in reported:
                continue
            reported.add(key)
            row = rows.get(b)
            place = self.where(b, row) if row else "row %d" % b
            self.r.error("%s: %s passes %d rows and may find no target among rows %d-%d"
                         % (place, what, p, b + p, b + p + AUTO_JUMP_WINDOW - 1))

    def check_revive(self, rows):
        def sure_wood(row):
            if all(m.kind in WOOD for m in row["mains"]):
                return True
            if row["fh2"] >= 100:
                for m in row["mains"]:
                    pool = [c for c in self.by_group.get(("second", row["group"]), [])
                            if c.side != m.side and c.rarity > 0]
                    if not pool or not all(c.kind in WOOD for c in pool):
                        return False
                return True
            return False

        run = 0
        for n, row in sorted(rows.items()):
            run = 0 if sure_wood(row) else run + 1
            if run >= REVIVE_WINDOW:
                self.r.error("%s: %d rows in a row without a sure wood foothold to revive on"
                             % (self.where(n, row), run))
                run = 0


class PoolError(Exception):
    pass


def check_file(path, rows_to_check=None, quiet=False):
    with open(path, encoding="utf-8") as f:
        data = lower_keys(json.load(f))
    report = Report(quiet)
    climb = Climb(data, report, rows_to_check)
    climb.layout_rows = climb.check()
    return report, climb


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    quiet = "--quiet" in argv
    rows = None
    if "--rows" in argv:
        rows = int(argv[argv.index("--rows") + 1])
        args.remove(str(rows))
    path = args[0] if args else "content/tables/DT_QH_Datas.json"
    report, climb = check_file(path, rows, quiet)
    if "--summary" in argv:
        print(climb.summary(climb.layout_rows))
    for e in report.errors[:200]:
        print("ERROR: " + e)
    if len(report.errors) > 200:
        print("... and %d more" % (len(report.errors) - 200))
    if not quiet:
        print("checked %d rows of %s: %d bands, reach %d per row, %d problems"
              % (climb.rows_to_check, path, len(climb.bands), climb.reach, len(report.errors)))
    return 1 if report.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
