#!/usr/bin/env bash
# Builds Skyhop and starts it (offline, on the content shipped in this repository).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)" --target skyhop
exec ./build/default/skyhop "$@"
