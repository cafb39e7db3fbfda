"""Figures of a set of runs, and the climb's targets judged on them."""
import statistics
from collections import Counter, defaultdict

SAFE_KINDS = ("plate_wood1", "plate_wood2", "plate_wood3", "plate_wood4", "plate_wood5", "plate_wood6",
              "plate_rainbow")
# A cause counts towards the spread only with at least this share of the deaths.
CAUSE_FLOOR = 0.02
# A band's kinds are judged only with at least this many deaths in it.
BAND_MIN_DEATHS = 10


def ok_runs(runs):
    return [r for r in runs if "error" not in r]


def alive_at(runs, t):
    runs = ok_runs(runs)
    return sum(1 for r in runs if r["alive"] or r["seconds"] > t) / len(runs) if runs else 0.0


def survival(runs, cap, step=1.0):
    ts, n = [], int(cap / step)
    for i in range(n + 1):
        ts.append(i * step)
    return ts, [alive_at(runs, t) for t in ts]


def median_seconds(runs):
    runs = ok_runs(runs)
    return statistics.median(r["seconds"] for r in runs) if runs else 0.0


def deaths(runs):
    return [r for r in ok_runs(runs) if not r["alive"]]


def cause_shares(runs):
    d = deaths(runs)
    c = Counter(r.get("deathCause") or "unknown" for r in d)
    return {k: v / len(d) for k, v in c.most_common()} if d else {}


def band_table(runs):
    """band -> Counter(kind -> deaths), bands by their death count, most first."""
    t = defaultdict(Counter)
    for r in deaths(runs):
        t[r.get("deathBand") or "start plate"][r.get("deathKind") or "?"] += 1
    return dict(sorted(t.items(), key=lambda kv: -sum(kv[1].values())))


def coins_per_minute(runs):
    return [60.0 * r.get("coins", 0) / r["seconds"] for r in ok_runs(runs) if r["seconds"] >= 5.0]


def summary(runs, cap):
    ok = ok_runs(runs)
    sec = [r["seconds"] for r in ok]
    cpm = coins_per_minute(runs)
    return {
        "runs": len(runs), "errors": len(runs) - len(ok), "cut_off_alive": sum(1 for r in ok if r["alive"]),
        "alive_60s": alive_at(runs, 60.0),
        "median_seconds": median_seconds(runs),
        "mean_seconds": statistics.mean(sec) if sec else 0.0,
        "median_score": statistics.median(r.get("score", 0) for r in ok) if ok else 0,
        "max_stage": max((r.get("stage", 0) for r in ok), default=0),
        "stages": dict(sorted(Counter(r.get("stage", 0) for r in ok).items())),
        "median_coins_per_minute": statistics.median(cpm) if cpm else 0.0,
        "causes": cause_shares(runs),
        "cap_seconds": cap,
    }


def points(share):
    """A difference of two shares in percentage points, signed."""
    return "%+.1f points" % (100 * share)


def judge(by_skill, stage_count, margin=0.0, cap=600.0):
    """Each target as (name, judged, passed, text, slack). With a margin the bounds are widened by it
    (a share of the bound), for small samples that can only catch a wide miss. The slack is how far
    the figure sits inside its bound (negative: outside), as text in the target's own unit."""
    out = []
    s1 = by_skill.get(1.0)
    if s1:
        share = alive_at(s1, 60.0)
        bound = 0.99 * (1.0 - margin)
        out.append(("skill 1 alive at 60 s", True, share >= bound, "%.1f %% (target >= %.1f %%)" % (100 * share, 100 * bound),
                    points(share - bound)))
        top = max((r.get("stage", 0) for r in ok_runs(s1)), default=0)
        need = stage_count if margin == 0.0 else max(1, int(round(stage_count * (1.0 - margin))))
        judged = cap >= 600.0  # ten minutes of play are needed to judge it
        out.append(("every stage reached at skill 1", judged, top >= need, "best stage %d of %d (target >= %d)" % (top, stage_count, need),
                    "%+d stages" % (top - need)))
    s5 = by_skill.get(0.5)
    if s5:
        med = median_seconds(s5)
        lo, hi = 60.0 * (1.0 - margin), 150.0 * (1.0 + margin)
        out.append(("skill 0.5 median run", True, lo <= med <= hi, "%.0f s (target %.0f-%.0f s)" % (med, lo, hi),
                    "%+.0f s" % min(med - lo, hi - med)))
        shares = cause_shares(s5)
        counted = [k for k, v in shares.items() if v >= CAUSE_FLOOR]
        top = max(shares.values(), default=0.0)
        need = max(1, int(round(4 * (1.0 - margin))))
        cap = 0.5 * (1.0 + margin)
        out.append(("skill 0.5 causes spread", True, len(counted) >= need and top <= cap,
                    "%d causes of >= %d %% each, largest %.1f %% (target >= %d causes, none above %.0f %%)"
                    % (len(counted), 100 * CAUSE_FLOOR, 100 * top, need, 100 * cap),
                    "%s, %+d causes" % (points(cap - top), len(counted) - need)))
    allruns = [r for runs in by_skill.values() for r in runs]
    worst = None
    for band, kinds in band_table(allruns).items():
        total = sum(kinds.values())
        if total < BAND_MIN_DEATHS:
            continue
        for kind, n in kinds.items():
            if kind not in SAFE_KINDS and (worst is None or n / total > worst[2]):
                worst = (band, kind, n / total)
    cap = 0.5 * (1.0 + margin)
    if worst is None:
        out.append(("no band ruled by one kind", margin == 0.0, True, "no band with %d deaths" % BAND_MIN_DEATHS, "-"))
    else:
        out.append(("no band ruled by one kind", True, worst[2] <= cap,
                    "worst: %s in band %s, %.1f %% of its deaths (target <= %.0f %%)" % (worst[1], worst[0], 100 * worst[2], 100 * cap),
                    points(cap - worst[2])))
    return out
