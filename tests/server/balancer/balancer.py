#!/usr/bin/env python3
"""Three skyhop-server instances on one PostgreSQL behind haproxy, all on loopback.

  balancer.py test  --server PATH             (SKYHOP_TEST_PG_URL names a scratch cluster)
  balancer.py bench --server PATH --bench-tool server_bench [--clients 32] [--seconds 10]

test: a player signed in on one instance is served by the others; a write through one is read
through another; one instance killed in the middle of a write load through the balancer loses no
acknowledged write, and the clients carry on through the other two. Exits 77 (skipped) without a
scratch cluster or haproxy.
bench: server_bench's mixed load against one instance and then against the three through haproxy.
"""
import argparse
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def with_database(url, name):
    base, _, query = url.partition("?")
    scheme, _, rest = base.partition("://")
    host = rest.split("/", 1)[0]
    return f"{scheme}://{host}/{name}" + (f"?{query}" if query else "")


def psql(url, sql):
    return subprocess.run(["psql", url, "-q", "-c", sql], capture_output=True, text=True).returncode == 0


def call(port, method, path, body=None, token=None, timeout=10):
    """One request on its own connection: (status, parsed body or None); status 0 if it failed."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = f"Bearer {token}"
        conn.request(method, path, json.dumps(body) if body is not None else None, headers)
        r = conn.getresponse()
        data = r.read()
        try:
            return r.status, json.loads(data)
        except ValueError:
            return r.status, None
    except (OSError, http.client.HTTPException):
        return 0, None
    finally:
        conn.close()


def rank_body(mark):
    """A RANK write carrying `mark` in Icon: the owner's write sets Icon (Score is the server's)."""
    return {"fields": {"Nick": {"string": "balancer"}, "Score": {"integer": 0},
                       "Date": {"timestamp": "2026-12-01T10:00:00Z"}, "Icon": {"integer": mark}}}


class Cluster:
    """n instances sharing one database and one token key, and haproxy in front of them."""

    def __init__(self, server, pg_url):
        self.server, self.work = server, tempfile.mkdtemp(prefix="skyhop-lb-")
        self.procs, self.ports, self.haproxy, self.database = [], [], None, None
        self.pg_url = pg_url

    def start(self, n=3, extra=()):
        server, pg_url = self.server, self.pg_url
        os.chmod(self.work, 0o755)
        self.database = f"skyhop_lb_{os.getpid()}"
        if not psql(pg_url, f"DROP DATABASE IF EXISTS {self.database}") or \
                not psql(pg_url, f"CREATE DATABASE {self.database}"):
            raise SystemExit(f"cannot create database {self.database}")
        self.db = with_database(pg_url, self.database)
        keys = subprocess.run([server, "token-key", "new"], capture_output=True, text=True, check=True).stdout
        self.admin = os.path.join(self.work, "admin_token")
        with open(self.admin, "w") as f:
            f.write("balancer-operator-token-0123456789\n")
        for i in range(n):
            data = os.path.join(self.work, f"instance{i}")
            os.makedirs(data, mode=0o700)
            with open(os.path.join(data, "token-keys"), "w") as f:
                f.write(keys)
            os.chmod(os.path.join(data, "token-keys"), 0o600)
            port_file = os.path.join(data, "port")
            self.procs.append(subprocess.Popen(
                [server, "--data-dir", data, "--db", self.db, "--port", "0", "--port-file", port_file,
                 "--content", os.path.join(ROOT, "content"), "--admin-token-file", self.admin,
                 "--rate-per-address", "0", "--rate-per-player", "0", "--log-level", "warn", *extra]))
            self.ports.append(self.wait_port(port_file, self.procs[-1]))
        for port in self.ports:
            self.wait_healthy(port)
        self.start_haproxy()

    @staticmethod
    def wait_port(port_file, proc):
        for _ in range(600):
            if os.path.exists(port_file):
                return int(open(port_file).read())
            if proc.poll() is not None:
                raise SystemExit(f"an instance exited with {proc.returncode} before listening")
            time.sleep(0.05)
        raise SystemExit("an instance did not write its port")

    @staticmethod
    def wait_healthy(port, want=200):
        for _ in range(300):
            if call(port, "GET", "/v1/health", timeout=1)[0] == want:
                return
            time.sleep(0.05)
        raise SystemExit(f"port {port} did not answer its health check")

    def start_haproxy(self):
        for _ in range(5):  # the port is picked before haproxy binds it: try again if taken
            self.port = free_port()
            servers = "\n".join(f"  server i{i} 127.0.0.1:{p} check inter 500ms fall 1 rise 2"
                                for i, p in enumerate(self.ports))
            cfg = os.path.join(self.work, "haproxy.cfg")
            with open(cfg, "w") as f:
                f.write(f"""global
  maxconn 4000
defaults
  mode http
  timeout connect 1s
  timeout client 30s
  timeout server 10s
  timeout http-request 5s
  timeout http-keep-alive 30s
  retries 3
  option redispatch 1
  retry-on conn-failure empty-response response-timeout
frontend skyhop
  bind 127.0.0.1:{self.port}
  http-request deny if {{ path_beg /metrics }}
  default_backend instances
backend instances
  balance roundrobin
  option httpchk GET /v1/health
  http-check expect status 200
{servers}
""")
            self.haproxy = subprocess.Popen(["haproxy", "-db", "-f", cfg], stdout=subprocess.DEVNULL,
                                            stderr=open(os.path.join(self.work, "haproxy.log"), "w"))
            for _ in range(100):
                if self.haproxy.poll() is not None:
                    break
                if call(self.port, "GET", "/v1/health", timeout=1)[0] == 200:
                    return
                time.sleep(0.05)
            if self.haproxy.poll() is None:
                self.haproxy.kill()
                self.haproxy.wait()
        raise SystemExit("haproxy did not start: " + open(os.path.join(self.work, "haproxy.log")).read())

    def stop(self):
        status = []
        if self.haproxy:
            self.haproxy.terminate()
            self.haproxy.wait()
        for p in self.procs:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in self.procs:
            try:
                status.append(p.wait(30))
            except subprocess.TimeoutExpired:
                p.kill()
                status.append(p.wait())
        if self.database:
            psql(self.pg_url, f"DROP DATABASE IF EXISTS {self.database}")
        shutil.rmtree(self.work, ignore_errors=True)
        return status


def check(failures, ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def run_test(cluster):
    failures = []
    a, b, c = cluster.ports

    # One player across the instances: signed in on a, writes on b, read on c and through haproxy.
    status, signed = call(a, "POST", "/v1/auth/device", {"device_id": f"lb-player-{os.getpid()}"})
    check(failures, status == 201 and signed, f"sign-in on instance a answers 201 (got {status})")
    if failures:
        return failures
    token, player = signed["token"], signed["player_id"]
    for name, port in (("b", b), ("c", c), ("haproxy", cluster.port)):
        status, me = call(port, "GET", "/v1/players/me", token=token)
        check(failures, status == 200 and me and me["player_id"] == player,
              f"the token from a is accepted by {name} (got {status})")
    status, _ = call(b, "PUT", f"/v1/documents/RANK/{player}", rank_body(4242), token)
    check(failures, status == 200, f"a RANK write on b answers 200 (got {status})")
    status, doc = call(c, "GET", f"/v1/documents/RANK/{player}")
    check(failures, status == 200 and doc["fields"]["Icon"]["integer"] == 4242,
          "the write made on b is read on c")
    # A revocation made on one instance reaches the others within their generation cache (1 s).
    status, fresh = call(c, "POST", "/v1/players/me/device-secret", token=token)
    check(failures, status == 200, f"a new device secret on c answers 200 (got {status})")
    for _ in range(50):  # within the generation cache time (1 s), allowing for a loaded machine
        status, _ = call(a, "GET", "/v1/players/me", token=token)
        if status == 401:
            break
        time.sleep(0.1)
    check(failures, status == 401, f"the older token is refused on a after the secret changed on c (got {status})")
    status, _ = call(b, "GET", "/v1/players/me", token=fresh["token"] if fresh else "")
    check(failures, status == 200, f"the new token from c works on b (got {status})")

    # A write load through haproxy; instance b is killed in the middle of it.
    clients, stop, killed = 8, threading.Event(), threading.Event()
    players, lock = [], threading.Lock()
    for i in range(clients):
        status, p = call(cluster.port, "POST", "/v1/auth/device", {"device_id": f"lb-load-{os.getpid()}-{i}"})
        if status != 201:
            check(failures, False, f"load sign-in {i} answers 201 (got {status})")
            return failures
        players.append({"token": p["token"], "id": p["player_id"], "acked": 0, "after_kill": 0, "errors": 0})

    def writer(p):
        conn, seq = None, 0
        while not stop.is_set():
            seq += 1
            try:
                if conn is None:
                    conn = http.client.HTTPConnection("127.0.0.1", cluster.port, timeout=5)
                conn.request("PUT", f"/v1/documents/RANK/{p['id']}", json.dumps(rank_body(seq)),
                             {"Authorization": f"Bearer {p['token']}", "Content-Type": "application/json"})
                r = conn.getresponse()
                r.read()
                ok = r.status == 200
                if r.getheader("Connection", "").lower() == "close":
                    conn.close()
                    conn = None
            except (OSError, http.client.HTTPException):
                ok = False
                if conn:
                    conn.close()
                conn = None
            with lock:
                if ok:
                    p["acked"] = seq
                    if killed.is_set():
                        p["after_kill"] += 1
                else:
                    p["errors"] += 1
            if not ok:
                time.sleep(0.05)  # then the next number: a write that failed may or may not have landed
        if conn:
            conn.close()

    threads = [threading.Thread(target=writer, args=(p,)) for p in players]
    for t in threads:
        t.start()
    time.sleep(1.5)
    cluster.procs[1].send_signal(signal.SIGKILL)
    cluster.procs[1].wait()
    killed.set()
    for _ in range(200):  # until every client has written a few times since, 20 s at most
        time.sleep(0.1)
        with lock:
            if all(p["after_kill"] >= 5 for p in players):
                break
    stop.set()
    for t in threads:
        t.join(30)

    acked = sum(p["acked"] for p in players)
    errors = sum(p["errors"] for p in players)
    print(f"      {acked} writes acknowledged, {errors} failed during the kill", flush=True)
    lost = []
    for p in players:
        status, doc = call(a, "GET", f"/v1/documents/RANK/{p['id']}")
        score = doc["fields"]["Icon"]["integer"] if status == 200 and doc else -1
        if score < p["acked"]:
            lost.append((p["id"], score, p["acked"]))
    check(failures, not lost, f"no acknowledged write lost with instance b killed {lost}")
    check(failures, all(p["after_kill"] > 0 for p in players),
          "every client kept writing through the balancer after the kill "
          f"{[p['after_kill'] for p in players]}")
    status, _ = call(cluster.port, "GET", "/v1/health")
    check(failures, status == 200, f"the balancer still answers health with one instance down (got {status})")
    return failures


def run_bench(cluster, tool, clients, seconds):
    a = cluster.ports[0]
    for label, port in (("one instance", a), ("three instances behind haproxy", cluster.port)):
        print(f"== {label}, {clients} clients", flush=True)
        subprocess.run([tool, "--port", str(port), "--clients", str(clients), "--seconds", str(seconds),
                        "--requests", "1000000"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["test", "bench"])
    ap.add_argument("--server", required=True)
    ap.add_argument("--bench-tool")
    ap.add_argument("--clients", type=int, default=32)
    ap.add_argument("--seconds", type=int, default=10)
    ap.add_argument("--db", default=os.environ.get("SKYHOP_TEST_PG_URL", ""))
    args = ap.parse_args()
    if not args.db:
        print("balancer: skipped, needs SKYHOP_TEST_PG_URL (a scratch cluster; CI starts one)")
        return SKIP
    if not shutil.which("haproxy"):
        print("balancer: skipped, haproxy is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    extra = ["--pool", "32"] if args.mode == "bench" else []
    cluster = Cluster(args.server, args.db)
    failures = []
    try:
        cluster.start(extra=extra)
        if args.mode == "test":
            failures = run_test(cluster)
        else:
            run_bench(cluster, args.bench_tool, args.clients, args.seconds)
    finally:
        status = cluster.stop()
    if args.mode == "test":
        # b was killed; the two others drain on SIGTERM and exit 0.
        check(failures, status[0] == 0 and status[2] == 0, f"the surviving instances exit 0 on SIGTERM {status}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
