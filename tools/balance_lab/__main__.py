"""Balance lab: seeded headless bot runs of the real game into a designer's report.

    python3 tools/balance_lab --runs 2000                      # the shipped content, skills 1 and 0.5
    python3 tools/balance_lab --compare-rev HEAD~3             # HEAD~3's tables beside the working tree's
    python3 tools/balance_lab --compare other/tables           # another tables folder beside this one
    python3 tools/balance_lab --runs 36 --check --margin 0.3   # CI: fail on a wide miss of a target

With --check every set is played twice: on the seeds it is tuned on (--seed-base) and on held-out
seeds it never was (--holdout-base), and both are judged, each target with its distance to its bound.
"""
import argparse
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance_lab import report, runner, stats  # noqa: E402

# The figures of each run that --json keeps, for a closer look than the report's.
RUN_FIELDS = ("seed", "seconds", "alive", "score", "stage", "highestRow", "coins", "deathCause", "deathKind",
              "deathRow", "deathBand", "error")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def stage_count(tables):
    with open(os.path.join(tables, "DT_QH_Datas.json"), encoding="utf-8") as f:
        data = json.load(f)
    return len({b.get("stage") for b in data.get("set_foothold_list", [])})


def lab(binary, content, label, skills, n, cap, jobs, seed_base, progress):
    sets = []
    for skill in skills:
        seeds = list(range(seed_base, seed_base + n))
        sets.append((label, skill, runner.run_many(binary, content, seeds, skill, cap, jobs,
                                                   "%s skill %g" % (label, skill), progress)))
    return sets


def main(argv=None):
    ap = argparse.ArgumentParser(prog="balance_lab", description=__doc__.splitlines()[0])
    ap.add_argument("--runs", type=int, default=2000, help="runs per skill (default 2000)")
    ap.add_argument("--skill", type=float, action="append", help="bot skill 0..1 (repeatable; default 1 and 0.5)")
    ap.add_argument("--tables", default=os.path.join(ROOT, "content", "tables"),
                    help="the folder of table texts to play (default content/tables)")
    ap.add_argument("--compare", help="a second folder of table texts, shown beside the first")
    ap.add_argument("--compare-rev", help="a git revision whose content/tables/ is shown beside the first")
    ap.add_argument("--binary", help="the game binary (default: the newest under build/)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--cap", type=float, default=600.0, help="game seconds after which a run is cut off")
    ap.add_argument("--seed-base", type=int, default=1, help="first seed of the runs tuned on (default 1)")
    ap.add_argument("--holdout-base", type=int, default=1000001,
                    help="first seed of the held-out runs that --check also judges (default 1000001)")
    ap.add_argument("--holdout-runs", type=int, help="held-out runs per skill (default: --runs)")
    ap.add_argument("--out", default="balance_report.html")
    ap.add_argument("--no-replays", action="store_true", help="skip recording the shortest and longest runs")
    ap.add_argument("--check", action="store_true", help="exit 1 when a judged target is missed")
    ap.add_argument("--margin", type=float, default=0.0, help="widen each target's bound by this share")
    ap.add_argument("--json", help="also write the figures and verdicts as JSON")
    ap.add_argument("--quiet", action="store_true", help="no progress bar")
    a = ap.parse_args(argv)
    skills = a.skill or [1.0, 0.5]
    binary = a.binary or runner.find_binary(ROOT)
    if not binary or not os.access(binary, os.X_OK):
        ap.error("no game binary: build it or pass --binary")
    holdout_runs = a.runs if a.holdout_runs is None else a.holdout_runs
    if a.runs < 1 or a.jobs < 1 or a.cap <= 0 or holdout_runs < 1:
        ap.error("--runs, --holdout-runs, --jobs and --cap must be positive")
    if a.check and a.holdout_base < a.seed_base + a.runs and a.seed_base < a.holdout_base + holdout_runs:
        ap.error("the held-out seeds overlap the seeds tuned on")

    tmp = tempfile.TemporaryDirectory(prefix="skyhop-lab-content-")
    pairs = [("A" if (a.compare or a.compare_rev) else "content", os.path.abspath(a.tables))]
    if a.compare:
        pairs.append(("B", os.path.abspath(a.compare)))
    elif a.compare_rev:
        pairs = [("rev " + a.compare_rev, runner.tables_from_revision(ROOT, a.compare_rev, tmp.name)),
                 ("working tree", os.path.abspath(a.tables))]
    tables_of = dict(pairs)
    pairs = [(label, runner.installed_content(binary, t, tmp.name, "content%d" % i))
             for i, (label, t) in enumerate(pairs)]

    t0 = time.monotonic()
    sets, by_label, judged = [], {}, []
    for label, content in pairs:
        got = lab(binary, content, label, skills, a.runs, a.cap, a.jobs, a.seed_base, not a.quiet)
        sets += got
        by_label[label] = {skill: runs for _, skill, runs in got}
        judged.append((label, label))
        if a.check:
            held = "%s held-out" % label
            got = lab(binary, content, held, skills, holdout_runs, a.cap, a.jobs, a.holdout_base, not a.quiet)
            sets += got
            by_label[held] = {skill: runs for _, skill, runs in got}
            judged.append((held, label))
    wall = time.monotonic() - t0
    total = sum(len(r) for _, _, r in sets)
    errors = [r for _, _, runs in sets for r in runs if "error" in r]
    notes = ["%d runs in %.1f s on %d jobs: %.1f runs per second. Binary %s. Runs cut off at %.0f game seconds."
             % (total, wall, a.jobs, total / wall if wall else 0, binary, a.cap)]
    if errors:
        notes.append("%d runs failed, first: %s" % (len(errors), errors[0]["error"]))

    verdicts = []
    for label, tables_label in judged:
        verdicts.append((label, stats.judge(by_label[label], stage_count(tables_of[tables_label]), a.margin, a.cap)))

    replays = []
    if not a.no_replays:
        rdir = os.path.splitext(a.out)[0] + "_replays"
        label, content = pairs[-1]
        for skill, runs in by_label[label].items():
            ok = sorted(stats.ok_runs(runs), key=lambda r: (r["seconds"], r["seed"]))
            pick = [("short%d" % i, r) for i, r in enumerate(ok[:5], 1)] + \
                   [("long%d" % i, r) for i, r in enumerate(reversed(ok[-5:]), 1)]
            got = runner.record_replays(binary, content, pick, skill, a.cap, rdir, a.jobs)
            for (name, _, same), (_, r) in zip(got, pick):
                replays.append((name, r["seed"], r["seconds"], None if r["alive"] else r.get("deathCause"), same))

    compare = None
    if len(pairs) == 2:
        compare = "".join("<h3>skill %g</h3>" % s + report.compare_html(pairs[0][0], by_label[pairs[0][0]][s],
                                                                        pairs[1][0], by_label[pairs[1][0]][s], a.cap)
                          for s in skills)
    report.write(a.out, "Skyhop balance lab", sets, a.cap, verdicts, replays, notes, compare)
    print("report: %s (%.1f runs/s)" % (a.out, total / wall if wall else 0))
    missed = []
    for label, v in verdicts:
        for name, counts, ok, text, slack in v:
            mark = "pass" if ok else ("MISSED" if counts else "not judged")
            print("  %-22s %-32s %-10s %s; inside by %s" % (label, name, mark, text, slack))
            if counts and not ok:
                missed.append(name)
    if a.json:
        with open(a.json, "w", encoding="utf-8") as f:
            json.dump({"wall_seconds": wall, "runs": total, "errors": len(errors),
                       "sets": [{"label": l, "skill": s, "summary": stats.summary(r, a.cap),
                                 "death_bands": {b: dict(c) for b, c in stats.band_table(r).items()},
                                 "runs": [{k: run.get(k) for k in RUN_FIELDS} for run in r]}
                                for l, s, r in sets],
                       "verdicts": [{"set": l, "target": n, "judged": j, "passed": o, "text": t, "inside_by": d}
                                    for l, v in verdicts for n, j, o, t, d in v]}, f, indent=1)
    if errors:
        return 2
    return 1 if a.check and missed else 0


if __name__ == "__main__":
    sys.exit(main())
