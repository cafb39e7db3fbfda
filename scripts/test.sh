#!/usr/bin/env bash
# Builds Skyhop with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
ctest --preset default -j"$(nproc)"

# The browser build and its test, where the web toolchain is installed (./scripts/web.sh installs it).
if command -v emcc >/dev/null && [ -x /usr/bin/chromium ]; then
  SKYHOP_WEB_HOST_PRESET=default ./scripts/web.sh --build-only
  ./scripts/web/browser-test.sh default
else
  echo "test: browser test skipped: no emscripten or chromium here (./scripts/web.sh installs them)"
fi
