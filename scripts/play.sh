#!/usr/bin/env bash
# Builds Skyhop and starts it. Unless --offline is given, a local online services server runs in
# the background for as long as the game does (on SQLite, 127.0.0.1:8080, data in
# ~/.local/share/skyhop-server); it is stopped when the game exits. Other arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
offline=0
args=()
for a in "$@"; do
  if [ "$a" = "--offline" ]; then offline=1; else args+=("$a"); fi
done

./scripts/install-deps.sh
cmake --preset default
targets=(--target skyhop)
[ "$offline" -eq 0 ] && targets+=(--target skyhop-server)
cmake --build --preset default -j"$(nproc)" "${targets[@]}"

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
if [ "$offline" -eq 0 ]; then
  port="${SKYHOP_SERVER_PORT:-8080}"
  if curl -fsS "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1; then
    echo "play: an online services server already answers on port $port; using it"
  else
    data="${SKYHOP_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/skyhop-server}"
    mkdir -p -m 700 "$data"
    ./build/default/skyhop-server --data-dir "$data" --port "$port" --log-level warn &
    server_pid=$!
    trap stop_server EXIT
    for _ in $(seq 50); do
      curl -fsS "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1 && break
      sleep 0.1
    done
    echo "play: online services on http://127.0.0.1:$port (stopped when the game exits)"
  fi
fi
./build/default/skyhop ${args[@]+"${args[@]}"}
