#!/usr/bin/env bash
# The figures of server/SCALING.md: the load benchmark on SQLite and on a scratch PostgreSQL
# (loopback only, bounded in time; 32 and 1,000 clients closed-loop, the latter with wrk too,
# 1,000 connections at set rates below it, 1,000 game-like players),
# the same load on three instances behind haproxy, what idle, slow and flooding connections do
# (wrk per route), then the ranking at 10^6 and 10^7 players.
#   bench/server/run.sh [build dir] [--no-scale]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
scale=1
[ "${2:-}" = "--no-scale" ] && scale=0
work=$(mktemp -d /tmp/skyhop-bench.XXXXXX)
chmod 711 "$work"  # the postgres user makes its cluster inside
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  ./scripts/pg-scratch.sh stop "$work/pg"
  rm -rf "$work"
}
trap cleanup EXIT
pg_url=$(./scripts/pg-scratch.sh start "$work/pg")

load() {  # engine label, then server arguments
  local label=$1; shift
  mkdir -p "$work/$label"
  "$build/skyhop-server" --data-dir "$work/$label" --port 18765 --rate-per-address 0 --rate-per-player 0 \
    --log-level warn "$@" &
  server_pid=$!
  for _ in $(seq 50); do curl -fsS http://127.0.0.1:18765/v1/health >/dev/null 2>&1 && break; sleep 0.1; done
  echo "== load, $label"
  "$build/bench/server/server_bench" --port 18765 --clients 32 --seconds 10 --requests 300000 --pid "$server_pid" || true
  echo "== 1,000 clients, closed loop, $label"
  "$build/bench/server/server_bench" --port 18765 --clients 1000 --seconds 10 --requests 1000000 --pid "$server_pid" || true
  echo "== 1,000 connections, closed loop, wrk on the same mix, $label"
  python3 - "$work/players-$label" <<'PY'
import http.client, json, os, sys
c = http.client.HTTPConnection("127.0.0.1", 18765)
with open(sys.argv[1], "w") as out:
    for i in range(1000):
        c.request("POST", "/v1/auth/device", json.dumps({"device_id": f"wrk-player-{os.getpid()}-{i:04d}"}),
                  {"Content-Type": "application/json"})
        j = json.loads(c.getresponse().read())
        out.write(f"{j['token']} {j['player_id']}\n")
PY
  PLAYERS="$work/players-$label" wrk -t4 -c1000 -d10s --latency -s bench/server/wrk_mix.lua http://127.0.0.1:18765 || true
  # The same connections pausing between requests: the rates up to which the p99 keeps its bound.
  for pause in 40 30 20 10; do
    echo "== 1,000 connections pausing ${pause} ms, wrk on the same mix, $label"
    PLAYERS="$work/players-$label" PAUSE=$pause wrk -t4 -c1000 -d10s --latency -s bench/server/wrk_mix.lua \
      http://127.0.0.1:18765 || true
  done
  echo "== 1,000 clients offering 20,000 req/s of the same mix, $label"
  "$build/bench/server/server_bench" --port 18765 --clients 1000 --seconds 10 --requests 1000000 --every 0.05 --mix bench || true
  echo "== 1,000 game-like players, a request every 2 s, $label"
  "$build/bench/server/server_bench" --port 18765 --clients 1000 --seconds 20 --every 2 --pid "$server_pid" || true
  kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""
}
load sqlite
load postgresql --db "$pg_url" --pool 32

echo "== three instances on PostgreSQL behind haproxy, against one of them alone"
python3 tests/server/balancer/balancer.py bench --server "$build/skyhop-server" --db "$pg_url" \
  --bench-tool "$build/bench/server/server_bench" --clients 64 --seconds 10
echo "== connections"
python3 bench/server/connections.py --server "$build/skyhop-server"

if [ "$scale" -eq 1 ]; then
  for n in 1000000 10000000; do
    echo "== scale, $n players"
    "$build/bench/server/server_scale" --players "$n" --data-dir "$work/sqlite"
    "$build/bench/server/server_scale" --players "$n" --db "$pg_url"
  done
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
