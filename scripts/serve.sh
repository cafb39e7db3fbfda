#!/usr/bin/env bash
# Builds the online services server and runs it in the foreground on SQLite, listening on
# 127.0.0.1:8080 with its data in ~/.local/share/skyhop-server. Extra arguments go to the server
# (e.g. --port 9000, --db postgresql://…, --admin-token-file FILE). Ctrl-C stops it cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target skyhop-server
data="${SKYHOP_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/skyhop-server}"
mkdir -p -m 700 "$data"
exec ./build/default/skyhop-server --data-dir "$data" --port "${SKYHOP_SERVER_PORT:-8080}" "$@"
