#!/usr/bin/env bash
# Builds the Debian packages skyhop_*.deb (the game) and skyhop-server_*.deb (the online services
# as a systemd service) into build/packages/, installed under /usr (the game in /usr/games, as
# Debian keeps games).
#   ./scripts/package.sh                  configure and build build/package (no tests, no benchmarks)
#   ./scripts/package.sh --build-dir DIR  package an already built tree instead (CI reuses build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR]" >&2; exit 2 ;;
  esac
done

./scripts/install-deps.sh --packaging
if [ -z "$build" ]; then
  build=build/package
  cmake --preset package
  cmake --build --preset package -j"$(nproc)"
else
  # Only the install layout changes (it stays so in that tree): nothing is compiled again.
  cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DSKYHOP_INSTALL_GAMEDIR=games >/dev/null
  cmake --build "$build" -j"$(nproc)" --target skyhop skyhop-server skyhop_install_files
fi

out=build/packages
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB)
mkdir -p "$out"
rm -f "$out"/skyhop_*.deb "$out"/skyhop-server_*.deb
cp "$build"/packages/skyhop_*.deb "$build"/packages/skyhop-server_*.deb "$out"/
for deb in "$out"/*.deb; do
  printf '%s  %s KiB\n' "$(basename "$deb")" "$(( $(stat -c %s "$deb") / 1024 ))"
  dpkg-deb -f "$deb" Depends | sed 's/^/  Depends: /'
done
