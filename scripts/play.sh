#!/usr/bin/env bash
# Builds Skyhop and starts it. Unless --offline is given, a local online services server runs in
# the background for as long as the game does (on SQLite, 127.0.0.1:8080, data in
# ~/.local/share/skyhop-server); it is stopped when the game exits, and the game plays on it
# unless another one is named with --services. Other arguments go to the game.
# --print-game-args prints the game's arguments, one a line, and stops (nothing is built or run).
set -euo pipefail
cd "$(dirname "$0")/.."
offline=0
print_only=0
args=()
for a in "$@"; do
  case "$a" in
    --offline) offline=1 ;;
    --print-game-args) print_only=1 ;;
    *) args+=("$a") ;;
  esac
done
port="${SKYHOP_SERVER_PORT:-8080}"

# The game's arguments: the player's, then the server this script runs or reuses, unless the
# player named one or plays offline.
game_args() {
  local named=0
  for a in ${args[@]+"${args[@]}"}; do
    case "$a" in --services|--services=*) named=1 ;; esac
  done
  [ ${#args[@]} -eq 0 ] || printf '%s\n' "${args[@]}"
  if [ "$offline" -eq 0 ] && [ "$named" -eq 0 ]; then printf '%s\n' --services "127.0.0.1:$port"; fi
}
if [ "$print_only" -eq 1 ]; then
  game_args
  exit 0
fi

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
mapfile -t game < <(game_args)
./build/default/skyhop ${game[@]+"${game[@]}"}
