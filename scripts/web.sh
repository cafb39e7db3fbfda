#!/usr/bin/env bash
# Builds Skyhop for the browser and serves it with the online services on
# http://127.0.0.1:8090/ (the port from SKYHOP_WEB_PORT). Installs what it needs: emscripten,
# Debian's source packages of the libraries (built once into ~/.cache/skyhop-web), Chromium and
# playwright-core for the browser test. --build-only builds and stops; other arguments go to
# skyhop-server. Ctrl-C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
serve=1
args=()
for a in "$@"; do
  if [ "$a" = "--build-only" ]; then serve=0; else args+=("$a"); fi
done
cache="${SKYHOP_WEB_CACHE:-$HOME/.cache/skyhop-web}"
export SKYHOP_WEB_CACHE="$cache"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

./scripts/install-deps.sh
# --- the web toolchain ---------------------------------------------------------------------------
web_packages=(emscripten chromium vorbis-tools python3-fonttools tcl gzip brotli optipng)
missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Source packages need a deb-src entry beside the deb one (same archive and suites).
src_list=/etc/apt/sources.list.d/skyhop-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" -eq 1 ]; then
  $SUDO apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# playwright-core drives Debian's Chromium in the browser test; it lives in the cache.
if [ ! -d "$cache/node/node_modules/playwright-core" ]; then
  mkdir -p "$cache/node"
  npm install --prefix "$cache/node" --no-audit --no-fund --silent playwright-core@1.66.1
fi
export NODE_PATH=/usr/share/nodejs  # emcc's optimizer needs Debian's acorn

# --- the desktop build gives the content folder and the server -----------------------------------
host="${SKYHOP_WEB_HOST_PRESET:-default}"  # CI passes its own build
cmake --preset "$host" >/dev/null
cmake --build --preset "$host" -j"$(nproc)" --target skyhop-server skyhop_content

# --- libraries, content, game ----------------------------------------------------------------------
deps=$(./scripts/web/build-deps.sh | tail -1)
content="$cache/content"
if [ ! -f "$content/.stamp" ] || [ ! -d "$cache/content-later" ] ||
   [ -n "$(find "$root/build/$host/content" -newer "$content/.stamp" -type f | head -1)" ]; then
  echo "web: making the content folder small for the web"
  ./scripts/web/make-content.sh "$root/build/$host/content" "$content" "$cache/content-later"
fi
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DSKYHOP_WEB_DEPS="$deps" \
  -DSKYHOP_WEB_CONTENT="$content" -DSKYHOP_WEB_CONTENT_LATER="$cache/content-later" -DSKYHOP_BUILD_TESTS=OFF -DSKYHOP_BUILD_BENCH=OFF \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >/dev/null
cmake --build build/web -j"$(nproc)"

site="$root/build/web/site"
for size in 192 512; do
  [ "$site/icon-$size.png" -nt "$root/web/icon.svg" ] ||
    rsvg-convert -w "$size" -h "$size" "$root/web/icon.svg" -o "$site/icon-$size.png"
done
# Compressed twins: brotli for the browsers that take it (about a quarter smaller than gzip on the
# wasm), gzip for the rest; made side by side, as the big files take a while at the top levels.
# The content packages are mostly pictures and sounds, compressed already: brotli saves little
# there and the browser unpacks it slower than gzip, which holds up the start, so they get gzip only.
# Written through a temporary file, so a twin is dated when made (the tools copy the source's date)
# and an interrupted one is not taken for done.
twin() {  # twin SUFFIX FILE COMMAND...
  local suffix=$1 f=$2
  shift 2
  [ "$f.$suffix" -nt "$f" ] || { "$@" < "$f" > "$f.$suffix.tmp" && mv "$f.$suffix.tmp" "$f.$suffix"; }
}
rm -f "$site"/*.data.br
for f in "$site"/*.js "$site"/*.wasm "$site"/*.data "$site"/*.html "$site"/*.webmanifest; do
  twin gz "$f" gzip -9 -c &
  [ "${f%.data}" != "$f" ] || twin br "$f" brotli -q 11 -c &
done
wait
echo "web: built $site ($(du -sh "$site" | cut -f1))"
[ "$serve" -eq 1 ] || exit 0

data="${SKYHOP_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/skyhop-server}"
mkdir -p -m 700 "$data"
echo "web: play on http://127.0.0.1:${SKYHOP_WEB_PORT:-8090}/"
exec "./build/$host/skyhop-server" --data-dir "$data" --port "${SKYHOP_WEB_PORT:-8090}" --web "$site" \
  --content "$root/build/$host/content" "${args[@]}"
