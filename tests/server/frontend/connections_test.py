#!/usr/bin/env python3
"""The server program's HTTP front end against clients that hold connections without finishing:
idle keep-alive connections past the worker count, slow header senders, a header flood, bodies
and headers over their caps, and a drain on SIGTERM with connections open.

  connections_test.py --server PATH
"""
import argparse
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def exchange(port, raw, timeout=5.0):
    """Sends raw bytes on a new connection and reads until the server closes: the answer's
    status and JSON body, or (0, None) when nothing came within the timeout."""
    data = b""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.sendall(raw)
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
    except OSError:
        pass  # a reset after the answer still leaves the answer read
    if not data.startswith(b"HTTP/1.1 "):
        return 0, None
    head, _, body = data.partition(b"\r\n\r\n")
    try:
        parsed = json.loads(body)
    except ValueError:
        parsed = None
    return int(head.split(b" ")[1]), parsed


def get(port, path="/v1/health/live", timeout=5.0):
    return exchange(port, f"GET {path} HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n".encode(), timeout)


def closed_by_server(s, within):
    """True when the server closes `s` within `within` seconds (reads whatever else it sends)."""
    s.settimeout(within)
    try:
        while True:
            if not s.recv(4096):
                return True
    except socket.timeout:
        return False
    except OSError:
        return True


def resident_mb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0


def check_tls(server, work):
    """--tls-cert/--tls-key: HTTPS answers, and a client that never says hello is cut off."""
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                           "-days", "1", "-subj", "/CN=localhost"], capture_output=True)
    if made.returncode != 0:
        print("skip  TLS: openssl could not make a certificate")
        return
    port_file = os.path.join(work, "tls-port")
    proc = subprocess.Popen([server, "--data-dir", work, "--port", "0", "--port-file", port_file, "--tls-cert", cert,
                             "--tls-key", key, "--content", os.path.join(ROOT, "content"), "--log-level", "warn"])
    try:
        for _ in range(300):
            if os.path.exists(port_file):
                break
            time.sleep(0.05)
        port = int(open(port_file).read())
        silent = socket.create_connection(("127.0.0.1", port), timeout=5)
        context = ssl.create_default_context()
        context.check_hostname, context.verify_mode = False, ssl.CERT_NONE
        status = 0
        with context.wrap_socket(socket.create_connection(("127.0.0.1", port), timeout=5)) as s:
            s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n")
            answer = s.recv(100)
            status = int(answer.split(b" ")[1]) if answer.startswith(b"HTTP/1.1 ") else 0
        check(status == 200, f"HTTPS with --tls-cert and --tls-key answers (got {status})")
        check(closed_by_server(silent, 15), "a TLS client that never sends its hello is cut off")
        silent.close()
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(30)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="skyhop-frontend-")
    port = 0
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    threads = 4
    proc = subprocess.Popen([args.server, "--data-dir", work, "--port", str(port), "--threads", str(threads),
                             "--content", os.path.join(ROOT, "content"), "--rate-per-address", "0",
                             "--rate-per-player", "0", "--log-level", "warn"])
    try:
        for _ in range(300):
            if get(port, timeout=1)[0] == 200:
                break
            time.sleep(0.05)
        else:
            check(False, "the server starts")
            return 1

        # More idle keep-alive connections than workers: a new client is still answered.
        idle = []
        for _ in range(threads * 16):
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET /v1/health/live HTTP/1.1\r\nHost: t\r\n\r\n")
            idle.append(s)
        status, _ = get(port)
        check(status == 200, f"{len(idle)} idle keep-alive connections, {threads} workers: a new client is answered "
                             f"(got {status})")

        # Slow senders, one byte at a time, never finishing their headers.
        slow = []
        for _ in range(threads * 16):
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: t\r\nX-Slow: ")
            slow.append(s)
        stop = threading.Event()

        def trickle():
            while not stop.wait(0.2):
                for s in slow:
                    try:
                        s.send(b"x")
                    except OSError:
                        pass

        trickler = threading.Thread(target=trickle)
        trickler.start()
        status, _ = get(port)
        check(status == 200, f"{len(slow)} slowloris sockets: a new client is answered (got {status})")
        # The header deadline (5 s) cuts them however they pace their bytes; the idle deadline
        # (10 s) the keep-alive connections that send nothing.
        cut = sum(closed_by_server(s, 15) for s in slow)
        stop.set()
        trickler.join()
        check(cut == len(slow), f"the server closes slow header senders ({cut} of {len(slow)} closed)")
        gone = sum(closed_by_server(s, 15) for s in idle)
        check(gone == len(idle), f"the server closes idle keep-alive connections ({gone} of {len(idle)} closed)")
        for s in slow + idle:
            s.close()

        # Caps: header size and count, body size, each answered with the JSON error shape.
        big_header = b"GET /v1/health HTTP/1.1\r\nHost: t\r\nX-Big: " + b"a" * 20000 + b"\r\n\r\n"
        many = b"GET /v1/health HTTP/1.1\r\nHost: t\r\n" + b"".join(b"X-%d: 1\r\n" % i for i in range(200)) + b"\r\n"
        big_body = b"PUT /v1/saves/a HTTP/1.1\r\nHost: t\r\nContent-Length: 2000000\r\n\r\n" + b"{" * 1000
        chunked = (b"POST /v1/auth/device HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" +
                   b"".join(b"4000\r\n" + b" " * 0x4000 + b"\r\n" for _ in range(120)) + b"0\r\n\r\n")
        for name, raw, want, code in (("a 20 KB header", big_header, 431, "headers_too_large"),
                                      ("200 header lines", many, 431, "headers_too_large"),
                                      ("a 2 MB Content-Length", big_body, 413, "body_too_large"),
                                      ("a 1.9 MB chunked body", chunked, 413, "body_too_large"),
                                      ("a malformed request line", b"NOT HTTP\r\n\r\n", 400, "bad_request")):
            status, body = exchange(port, raw)
            got = body.get("error", {}).get("code") if isinstance(body, dict) else None
            check(status == want and got == code, f"{name}: {want} {code} (got {status} {got})")

        # A header flood: 8 sockets sending 20,000 header lines of 4 KB each never finishing.
        before = resident_mb(proc.pid, "VmRSS")
        line = b"X-Fill: " + b"a" * 4086 + b"\r\n"
        answers = []

        def flood():
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
                    s.sendall(b"GET /v1/health HTTP/1.1\r\nHost: t\r\n")
                    for _ in range(20000):
                        s.sendall(line)
                answers.append("sent all")
            except OSError:
                answers.append("cut off")

        flooders = [threading.Thread(target=flood) for _ in range(8)]
        for t in flooders:
            t.start()
        for t in flooders:
            t.join(120)
        peak = resident_mb(proc.pid, "VmHWM")
        check(peak < before + 64, f"a header flood of 8 x 20,000 lines leaves memory bounded "
                                  f"({before:.0f} MB before, peak {peak:.0f} MB; {sorted(set(answers))})")
        status, _ = get(port)
        check(status == 200, f"after the flood a new client is answered (got {status})")

        # SIGTERM with idle connections open: they are closed and the server exits 0.
        waiting = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(20)]
        proc.send_signal(signal.SIGTERM)
        try:
            code = proc.wait(30)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, f"SIGTERM with 20 idle connections open ends the server with status 0 (got {code})")
        for s in waiting:
            s.close()
        check_tls(args.server, work)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
