#!/usr/bin/env bash
# Installs the Debian packages Skyhop needs to build, test and play. Safe to run again:
# it only calls apt-get when something is missing.
#   install-deps.sh [--packaging]
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang libc++-dev libc++abi-dev libclang-rt-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev libzip-dev libspdlog-dev libstb-dev libcli11-dev
  librsvg2-bin fonts-noto-cjk fonts-noto-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libpq-dev postgresql curl
  libnotify-dev xdg-user-dirs xdg-utils
  python3 python3-matplotlib xvfb xauth
  appstream desktop-file-utils
)
# --packaging: also what building and checking the .deb packages takes (scripts/test-packages.sh)
if [ "${1:-}" = "--packaging" ]; then
  PACKAGES+=(dpkg-dev debootstrap lintian)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: ${missing[*]} must be installed, and this user has no sudo: run this as root once" \
         "(su -c ./scripts/install-deps.sh), or install sudo and add yourself to the sudo group" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
