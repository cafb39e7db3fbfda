"""Runs the game binary headless, one seeded bot run per process, across the cores."""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

FPS = 60
# Frames from the start of the process to the first jump: boot, lobby, the zoom-out.
START_FRAMES = 600
# A run's settings store lives in memory-backed files where there are some: the game makes every
# write durable, and thousands of short-lived stores waiting on the disk would set the pace.
SCRATCH = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


def find_binary(root):
    """The newest built game binary under build/."""
    found = []
    for preset in ("default", "ci", "release", "asan"):
        p = os.path.join(root, "build", preset, "skyhop")
        if os.path.isfile(p) and os.access(p, os.X_OK):
            found.append((os.path.getmtime(p), p))
    return max(found)[1] if found else None


def command(binary, content, seed, skill, cap_seconds, data_dir, report, record=None):
    cmd = [binary, "--headless", "--no-audio", "--bot", "--bot-skill", "%g" % skill,
           "--bot-revive", "no", "--runs", "1", "--frames", str(int(cap_seconds * FPS) + START_FRAMES),
           "--seed", str(seed), "--data-dir", data_dir, "--report", report]
    if content:
        cmd += ["--content", content]
    if record:
        cmd += ["--record-input", record]
    return cmd


def one_run(binary, content, seed, skill, cap_seconds, record=None):
    """One process, one run: the report's run object plus the seed and skill, or an error record."""
    with tempfile.TemporaryDirectory(prefix="skyhop-lab-", dir=SCRATCH) as tmp:
        report = os.path.join(tmp, "report.json")
        cmd = command(binary, content, seed, skill, cap_seconds, tmp, report, record)
        proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        out = {"seed": seed, "skill": skill}
        if proc.returncode != 0 or not os.path.exists(report):
            out["error"] = "exit %d: %s" % (proc.returncode, proc.stderr.strip()[-300:])
            return out
        with open(report, encoding="utf-8") as f:
            run = json.load(f).get("run", {})
    out.update(run)
    # A run still going at the cap is cut off there (right-censored), not dead.
    out["alive"] = run.get("runsFinished", 0) < 1
    if out["alive"]:
        out["seconds"] = max(float(run.get("seconds", 0.0)), 0.0)
    return out


class Progress:
    """A one-line progress bar on stderr: runs done, rate and the time left."""

    def __init__(self, total, label, stream=sys.stderr, width=30):
        self.total, self.label, self.stream, self.width = total, label, stream, width
        self.done = 0
        self.start = time.monotonic()
        self.lock = threading.Lock()
        self.tty = stream.isatty()
        self.last_line = 0.0

    def step(self):
        with self.lock:
            self.done += 1
            now = time.monotonic()
            # Without a terminal, a line every few seconds is enough for a log.
            if not self.tty and self.done < self.total and now - self.last_line < 5.0:
                return
            self.last_line = now
            elapsed = now - self.start
            rate = self.done / elapsed if elapsed > 0 else 0.0
            left = (self.total - self.done) / rate if rate > 0 else 0.0
            fill = int(self.width * self.done / max(self.total, 1))
            line = "%s [%s%s] %d/%d runs, %.1f runs/s, %s left" % (
                self.label, "#" * fill, "." * (self.width - fill), self.done, self.total, rate, clock(left))
            self.stream.write(("\r" + line) if self.tty else (line + "\n"))
            if self.tty and self.done == self.total:
                self.stream.write("\n")
            self.stream.flush()


def clock(seconds):
    seconds = int(round(seconds))
    return "%d:%02d" % (seconds // 60, seconds % 60)


def run_many(binary, content, seeds, skill, cap_seconds, jobs, label="", progress=True):
    bar = Progress(len(seeds), label or ("skill %g" % skill)) if progress else None
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(one_run, binary, content, s, skill, cap_seconds) for s in seeds]
        for fut in concurrent.futures.as_completed(futures):
            results.append(fut.result())
            if bar:
                bar.step()
    results.sort(key=lambda r: r["seed"])
    return results


def record_replays(binary, content, runs, skill, cap_seconds, out_dir, jobs):
    """Plays the given runs again with --record-input; returns (name, path, same figures) per run."""
    os.makedirs(out_dir, exist_ok=True)
    todo = []
    for tag, r in runs:
        name = "skill%g_seed%d_%s.replay" % (skill, r["seed"], tag)
        todo.append((name, os.path.join(out_dir, name), r))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        again = list(pool.map(lambda t: one_run(binary, content, t[2]["seed"], skill, cap_seconds, t[1]), todo))
    keys = ("score", "highestRow", "seconds", "deathCause")
    return [(name, path, all(a.get(k) == r.get(k) for k in keys)) for (name, path, r), a in zip(todo, again)]


def installed_content(binary, tables, into, name):
    """A content folder for the binary: its installed content with the tables of the folder tables."""
    src = os.path.join(os.path.dirname(os.path.abspath(binary)), "content")
    dst = os.path.join(into, name)
    os.makedirs(os.path.join(dst, "DataTables"))
    for entry in os.listdir(src):
        if entry != "DataTables":
            os.symlink(os.path.join(src, entry), os.path.join(dst, entry))
    for f in os.listdir(tables):
        if f.endswith(".json"):
            shutil.copy(os.path.join(tables, f), os.path.join(dst, "DataTables", f))
    return dst


def tables_from_revision(root, rev, into):
    """content/tables/ as of git revision rev, in a folder of its own."""
    dst = os.path.join(into, "tables-" + rev.replace("/", "_"))
    os.makedirs(dst)
    listing = subprocess.run(["git", "-C", root, "ls-tree", "--name-only", rev, "content/tables/"],
                             check=True, capture_output=True, text=True).stdout.split()
    if not listing:
        raise SystemExit("revision %s has no content/tables/" % rev)
    for path in listing:
        if not path.endswith(".json"):
            continue
        blob = subprocess.run(["git", "-C", root, "show", "%s:%s" % (rev, path)],
                              check=True, capture_output=True).stdout
        with open(os.path.join(dst, os.path.basename(path)), "wb") as f:
            f.write(blob)
    return dst
