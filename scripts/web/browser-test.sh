#!/usr/bin/env bash
# browser-test.sh [PRESET]: the browser test against the built page (build/web/site) and the
# server of the desktop build PRESET (default). Screenshots go to build/web/test-output.
set -euo pipefail
cd "$(dirname "$0")/../.."
host=${1:-default}
cache="${SKYHOP_WEB_CACHE:-$HOME/.cache/skyhop-web}"
NODE_PATH="$cache/node/node_modules" exec node tests/web/browser_test.mjs --site build/web/site \
  --server "build/$host/skyhop-server" --game "build/$host/skyhop" --content "build/$host/content" --out build/web/test-output
