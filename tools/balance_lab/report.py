"""The designer's report: one self-contained HTML file with the plots embedded as PNG."""
import base64
import html
import io
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from . import stats  # noqa: E402


def png(fig, save_dir=None, name=None):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=90, bbox_inches="tight")
    plt.close(fig)
    data = buf.getvalue()
    if save_dir and name:
        with open(os.path.join(save_dir, name + ".png"), "wb") as f:
            f.write(data)
    return '<img alt="%s" src="data:image/png;base64,%s">' % (html.escape(name or ""), base64.b64encode(data).decode())


def label_axes(axes, labels):
    for a, (title, x, y) in zip(axes, labels):
        a.set_title(title)
        if x:
            a.set_xlabel(x)
        a.set_ylabel(y)
        a.legend(fontsize=8)


def plots(sets, cap, save_dir):
    """sets: list of (label, skill, runs)."""
    out = []
    fig, ax = plt.subplots(figsize=(7, 4))
    for label, skill, runs in sets:
        ts, alive = stats.survival(runs, cap)
        ax.plot(ts, [100 * a for a in alive], label="%s skill %g" % (label, skill))
    ax.axvline(60, color="grey", ls=":")
    ax.set_xlabel("game seconds")
    ax.set_ylabel("runs alive (%)")
    ax.set_ylim(0, 101)
    ax.set_title("Survival")
    ax.legend()
    out.append(("Survival curve", png(fig, save_dir, "survival")))

    fig, axes = plt.subplots(1, 2, figsize=(10, 3.6))
    for label, skill, runs in sets:
        ok = stats.ok_runs(runs)
        axes[0].hist([r.get("score", 0) for r in ok], bins=30, alpha=0.55, label="%s skill %g" % (label, skill))
        st = stats.summary(runs, cap)["stages"]
        axes[1].plot(list(st.keys()), [100.0 * v / max(len(ok), 1) for v in st.values()], "o-",
                     label="%s skill %g" % (label, skill))
    label_axes(axes, [("Score", "score", "runs"), ("Stage reached", "stage", "runs (%)")])
    out.append(("Score and stage", png(fig, save_dir, "score_stage")))

    fig, axes = plt.subplots(1, 2, figsize=(10, 3.6))
    names = sorted({c for _, _, runs in sets for c in stats.cause_shares(runs)})
    width = 0.8 / max(len(sets), 1)
    for i, (label, skill, runs) in enumerate(sets):
        sh = stats.cause_shares(runs)
        axes[0].bar([k + i * width for k in range(len(names))], [100 * sh.get(n, 0) for n in names], width,
                    label="%s skill %g" % (label, skill))
        axes[1].hist(stats.coins_per_minute(runs), bins=30, alpha=0.55, label="%s skill %g" % (label, skill))
    axes[0].set_xticks([k + width * (len(sets) - 1) / 2 for k in range(len(names))])
    axes[0].set_xticklabels(names, rotation=30, ha="right", fontsize=8)
    axes[0].axhline(50, color="grey", ls=":")
    label_axes(axes, [("Deaths by cause", None, "deaths (%)"), ("Coins per minute", "coins / min", "runs")])
    out.append(("Deaths by cause, coins per minute", png(fig, save_dir, "causes_coins")))
    return out


def heat_table(runs, limit=25):
    table = stats.band_table(runs)
    kinds = sorted({k for c in table.values() for k in c})
    peak = max((n for c in table.values() for n in c.values()), default=1)
    rows = ["<table class=heat><tr><th>band</th><th>deaths</th>%s</tr>" %
            "".join("<th>%s</th>" % html.escape(k.replace("plate_", "")) for k in kinds)]
    for band, c in list(table.items())[:limit]:
        cells = []
        for k in kinds:
            n = c.get(k, 0)
            a = n / peak
            cells.append('<td style="background:rgba(200,30,30,%.2f)">%s</td>' % (0.85 * a, n or ""))
        rows.append("<tr><td>%s</td><td>%d</td>%s</tr>" % (html.escape(band), sum(c.values()), "".join(cells)))
    rows.append("</table>")
    return "\n".join(rows)


def write(path, title, sets, cap, verdicts, replays, notes, compare=None):
    save_dir = os.path.splitext(path)[0] + "_png"
    os.makedirs(save_dir, exist_ok=True)
    parts = ["<!doctype html><meta charset=utf-8><title>%s</title>" % html.escape(title),
             "<style>body{font:14px sans-serif;margin:2em;max-width:1100px}table{border-collapse:collapse;margin:.5em 0}"
             "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}.pass{color:#070}.fail{color:#b00;font-weight:bold}"
             ".diff{background:#ffe9a8}</style>",
             "<h1>%s</h1>" % html.escape(title)]
    parts += ["<p>%s</p>" % html.escape(n) for n in notes]
    parts.append("<h2>Targets</h2><table><tr><th>set</th><th>target</th><th>result</th><th>inside the bound by</th>"
                 "<th></th></tr>")
    for label, v in verdicts:
        for name, judged, ok, text, slack in v:
            cls = "pass" if ok else "fail"
            parts.append("<tr><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td class=%s>%s</td></tr>" % (
                html.escape(label), html.escape(name), html.escape(text), html.escape(slack), cls,
                ("pass" if ok else "MISSED") if judged else "not judged"))
    parts.append("</table>")
    parts.append("<h2>Figures</h2><table><tr><th>set</th><th>skill</th><th>runs</th><th>alive at cap</th>"
                 "<th>alive 60 s</th><th>median s</th><th>median score</th><th>best stage</th><th>coins/min</th></tr>")
    for label, skill, runs in sets:
        s = stats.summary(runs, cap)
        parts.append("<tr><td>%s</td><td>%g</td><td>%d</td><td>%d</td><td>%.1f %%</td><td>%.0f</td><td>%d</td>"
                     "<td>%d</td><td>%.1f</td></tr>" % (html.escape(label), skill, s["runs"], s["cut_off_alive"],
                                                        100 * s["alive_60s"], s["median_seconds"], s["median_score"],
                                                        s["max_stage"], s["median_coins_per_minute"]))
    parts.append("</table>")
    if compare:
        parts.append("<h2>Differences</h2>" + compare)
    for name, img in plots(sets, cap, save_dir):
        parts.append("<h3>%s</h3>%s" % (html.escape(name), img))
    for label, skill, runs in sets:
        parts.append("<h3>Deaths by band and foothold kind: %s, skill %g</h3>%s" % (html.escape(label), skill, heat_table(runs)))
    if replays:
        parts.append("<h2>Replays</h2><p>Watch one with <code>skyhop --replay FILE</code>.</p><table>"
                     "<tr><th>file</th><th>seed</th><th>seconds</th><th>cause</th><th>same on replay recording</th></tr>")
        for name, seed, secs, cause, same in replays:
            parts.append("<tr><td>%s</td><td>%d</td><td>%.1f</td><td>%s</td><td>%s</td></tr>" % (
                html.escape(name), seed, secs, html.escape(cause or "alive"), "yes" if same else "NO"))
        parts.append("</table>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def compare_html(a_label, a_runs, b_label, b_runs, cap):
    """The differences that matter, per skill: median run length and deaths per cause."""
    sa, sb = stats.summary(a_runs, cap), stats.summary(b_runs, cap)
    rows = ["<table><tr><th>figure</th><th>%s</th><th>%s</th><th>change</th></tr>" % (html.escape(a_label), html.escape(b_label))]

    def row(name, x, y, fmt, big):
        cls = ' class=diff' if abs(y - x) >= big else ""
        rows.append("<tr%s><td>%s</td><td>%s</td><td>%s</td><td>%+.1f</td></tr>" % (cls, html.escape(name), fmt % x, fmt % y, y - x))

    row("median run (s)", sa["median_seconds"], sb["median_seconds"], "%.0f", 10)
    row("alive at 60 s (%)", 100 * sa["alive_60s"], 100 * sb["alive_60s"], "%.1f", 2)
    row("median score", sa["median_score"], sb["median_score"], "%d", 50)
    row("best stage", sa["max_stage"], sb["max_stage"], "%d", 1)
    for c in sorted(set(sa["causes"]) | set(sb["causes"])):
        row("deaths by %s (%%)" % c, 100 * sa["causes"].get(c, 0), 100 * sb["causes"].get(c, 0), "%.0f", 5)
    rows.append("</table>")
    return "\n".join(rows)
