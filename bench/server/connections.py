#!/usr/bin/env python3
"""Connection figures of skyhop-server on loopback: what idle, slow and hostile clients do to a new
client, wrk's latency per route with many connections, and the resident memory under a header
flood. Starts its own server (SQLite in a scratch folder, rate limits off); every loop is bounded.

  connections.py --server build/ci/skyhop-server [--idle 64] [--slow 64] [--connections 256]
                 [--seconds 8] [--flood 8] [--skip wrk,flood] [-- extra server arguments]
"""
import argparse
import json
import os
import re
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rss_kb(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def request(port, method, path, body=None, token=None, timeout=70.0):
    """One request on a new connection: (status, body, seconds); status 0 when it failed."""
    started = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            data = body.encode() if body is not None else b""
            head = f"{method} {path} HTTP/1.1\r\nHost: bench\r\nConnection: close\r\nContent-Length: {len(data)}\r\n"
            if token:
                head += f"Authorization: Bearer {token}\r\n"
            s.sendall(head.encode() + b"\r\n" + data)
            chunks = []
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        raw = b"".join(chunks)
        status = int(raw.split(b" ", 2)[1]) if raw.startswith(b"HTTP/") else 0
        return status, raw.split(b"\r\n\r\n", 1)[-1].decode(errors="replace"), time.monotonic() - started
    except OSError:
        return 0, "", time.monotonic() - started


def measure(label, server, samples):
    """Prints what a new client's health check takes with the load `label` names in place."""
    p50, p99, worst, failed = new_client(server.port, samples)
    print(f"  {label}, then a new client: p50 {p50:.2f} ms, p99 {p99:.2f} ms, max {worst:.2f} ms, "
          f"{failed} of {samples} failed; resident {rss_kb(server.proc.pid) / 1024:.0f} MB", flush=True)


def new_client(port, samples=20, timeout=70.0):
    """A new client's GET /v1/health, `samples` times: (p50 ms, max ms, failures)."""
    times, failures = [], 0
    for _ in range(samples):
        status, _, seconds = request(port, "GET", "/v1/health", timeout=timeout)
        if status != 200:
            failures += 1
        times.append(seconds * 1000)
    times.sort()
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
    return statistics.median(times), p99, max(times), failures


class Server:
    def __init__(self, binary, extra):
        self.dir = tempfile.mkdtemp(prefix="skyhop-conn-")
        self.port = free_port()
        self.proc = subprocess.Popen(
            [binary, "--data-dir", self.dir, "--port", str(self.port), "--content", os.path.join(ROOT, "content"),
             "--rate-per-address", "0", "--rate-per-player", "0", "--log-level", "warn"] + extra)
        for _ in range(300):
            if request(self.port, "GET", "/v1/health/live", timeout=1)[0] == 200:
                return
            time.sleep(0.05)
        raise SystemExit("the server did not start")

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def open_idle(port, n):
    """n keep-alive connections that each had one answer and then say nothing."""
    socks = []
    for _ in range(n):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET /v1/health/live HTTP/1.1\r\nHost: bench\r\n\r\n")
            s.settimeout(0.5)
            try:
                s.recv(4096)
            except OSError:
                pass  # the old front end leaves connections past its threads unanswered
            socks.append(s)
        except OSError:
            break
    return socks


class Slowloris:
    """n connections sending a request's headers at 8 bytes a second in total, never finishing."""

    def __init__(self, port, n):
        self.socks, self.stop = [], threading.Event()
        for _ in range(n):
            try:
                s = socket.create_connection(("127.0.0.1", port), timeout=5)
                s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: bench\r\n")
                s.setblocking(False)
                self.socks.append(s)
            except OSError:
                break
        self.thread = threading.Thread(target=self.trickle, daemon=True)
        self.thread.start()

    def trickle(self):
        i = 0
        while not self.stop.wait(0.125) and self.socks:
            s = self.socks[i % len(self.socks)]
            try:
                s.send(b"X")
            except OSError:
                pass
            i += 1

    def close(self):
        self.stop.set()
        self.thread.join()
        alive = 0
        for s in self.socks:
            try:
                alive += s.recv(1) != b""  # an answer or the end: the server let go of it
            except BlockingIOError:
                alive += 1
            except OSError:
                pass
            s.close()
        return alive


def sign_in(port):
    status, body, _ = request(port, "POST", "/v1/auth/device", json.dumps({"device_id": f"bench-{os.getpid()}"}))
    if status not in (200, 201):
        raise SystemExit(f"sign-in answered {status}: {body}")
    j = json.loads(body)
    return j["token"], j["player_id"]


def wrk_route(port, name, path, connections, seconds, token=None, method="GET", body=None):
    lua = None
    cmd = ["wrk", "-t4", f"-c{connections}", f"-d{seconds}s", "--latency", "--timeout", "30s"]
    if token:
        cmd += ["-H", f"Authorization: Bearer {token}"]
    if method != "GET":
        lua = tempfile.NamedTemporaryFile("w", suffix=".lua", delete=False)
        lua.write(f"wrk.method = {json.dumps(method)}\nwrk.body = {json.dumps(body)}\n")
        lua.close()
        cmd += ["-s", lua.name]
    out = subprocess.run(cmd + [f"http://127.0.0.1:{port}{path}"], capture_output=True, text=True).stdout
    if lua:
        os.unlink(lua.name)
    rate = re.search(r"Requests/sec:\s+([\d.]+)", out)
    p50 = re.search(r"50%\s+(\S+)", out)
    p99 = re.search(r"99%\s+(\S+)", out)
    errors = re.search(r"Socket errors: (.*)", out)
    non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    print(f"  {name:34s} {float(rate.group(1)) if rate else 0:>10,.0f} req/s  p50 {p50.group(1) if p50 else '-':>8}"
          f"  p99 {p99.group(1) if p99 else '-':>8}"
          + (f"  socket errors: {errors.group(1)}" if errors else "")
          + (f"  non-2xx: {non2xx.group(1)}" if non2xx else ""), flush=True)


def header_flood(server, sockets, lines, line_bytes=4096):
    """`sockets` connections each sending `lines` header lines of `line_bytes` without finishing."""
    before = rss_kb(server.proc.pid)
    answers = []
    filler = b"X-Fill: " + b"a" * (line_bytes - 10) + b"\r\n"

    def flood():
        try:
            with socket.create_connection(("127.0.0.1", server.port), timeout=30) as s:
                s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: bench\r\n")
                for _ in range(lines):
                    s.sendall(filler)
                s.settimeout(5)
                answers.append(s.recv(200).split(b"\r\n", 1)[0].decode(errors="replace") or "closed")
        except OSError as e:
            answers.append(f"cut off ({e.__class__.__name__})")

    threads = [threading.Thread(target=flood) for _ in range(sockets)]
    started = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    took = time.monotonic() - started
    peak = rss_kb(server.proc.pid, "VmHWM")
    print(f"  {sockets} sockets x {lines:,} header lines of {line_bytes} B: resident {before / 1024:.0f} MB before, "
          f"peak {peak / 1024:.0f} MB, {took:.1f} s; answers: {sorted(set(answers))}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    ap.add_argument("--idle", type=int, default=64)
    ap.add_argument("--slow", type=int, default=64)
    ap.add_argument("--connections", type=int, default=256)
    ap.add_argument("--seconds", type=int, default=8)
    ap.add_argument("--flood", type=int, default=8)
    ap.add_argument("--flood-lines", type=int, default=20000)
    ap.add_argument("--samples", type=int, default=20)
    ap.add_argument("--skip", default="")
    ap.add_argument("extra", nargs="*")
    args = ap.parse_args()
    skip = set(args.skip.split(","))
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    server = Server(args.server, args.extra)
    try:
        print(f"== {args.server} on port {server.port}, load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        measure("a quiet server", server, args.samples)
        if "idle" not in skip:
            socks = open_idle(server.port, args.idle)
            time.sleep(0.5)
            measure(f"{len(socks)} idle keep-alive connections", server, args.samples)
            if "slow" not in skip:
                slow = Slowloris(server.port, args.slow)
                time.sleep(1)
                measure(f"... plus {len(slow.socks)} slowloris sockets", server, args.samples)
                slow.close()
            for s in socks:
                s.close()
            time.sleep(1)
        if "slow" not in skip:
            slow = Slowloris(server.port, args.slow)
            time.sleep(1)
            measure(f"{len(slow.socks)} slowloris sockets (8 bytes/s in all)", server, args.samples)
            time.sleep(6)
            print(f"  slowloris sockets still open after 7 s: {slow.close()} of {len(slow.socks)}")
            time.sleep(1)
        if "wrk" not in skip and shutil.which("wrk"):
            token, player = sign_in(server.port)
            rank = json.dumps({"fields": {"Nick": {"string": "bench"}, "Score": {"integer": 5},
                                          "Date": {"timestamp": "2026-12-01T10:00:00Z"}, "Icon": {"integer": 1}}})
            request(server.port, "PUT", f"/v1/documents/RANK/{player}", rank, token)
            print(f"  wrk -t4 -c{args.connections} -d{args.seconds}s:")
            wrk_route(server.port, "GET /v1/health/live", "/v1/health/live", args.connections, args.seconds)
            wrk_route(server.port, "GET /v1/health", "/v1/health", args.connections, args.seconds)
            wrk_route(server.port, "GET /v1/players/me", "/v1/players/me", args.connections, args.seconds, token)
            wrk_route(server.port, "GET RANK top 100", "/v1/documents/RANK?order_by=Score&direction=desc&limit=100",
                      args.connections, args.seconds)
            wrk_route(server.port, "PUT /v1/documents/RANK/{id}", f"/v1/documents/RANK/{player}", args.connections,
                      args.seconds, token, "PUT", rank)
        if "flood" not in skip:
            header_flood(server, args.flood, args.flood_lines)
            measure("after the flood", server, 5)
    finally:
        server.stop()
        print(f"  server exit status {server.proc.returncode}")


if __name__ == "__main__":
    sys.exit(main())
