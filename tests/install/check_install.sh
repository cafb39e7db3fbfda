#!/usr/bin/env bash
# check_install.sh BUILD_DIR PREFIX GAMEDIR: installs both components of BUILD_DIR into a scratch DESTDIR
# and checks what a desktop and an init system read there.
set -euo pipefail
build=$1
prefix=$2
gamedir=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install_layout: $*" >&2; exit 1; }

for component in game server; do
  DESTDIR=$stage cmake --install "$build" --component "$component" >/dev/null
done
root=$stage$prefix
id=com.skyhop.game

for f in "$gamedir/skyhop" bin/skyhop-server share/skyhop/DataTables/DT_QH_Datas.json share/skyhop/atlases/Common.png \
         share/skyhop/sounds share/skyhop/templates share/skyhop-server/DataTables/DT_QH_Datas.json \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man6/skyhop.6.gz share/man/man8/skyhop-server.8.gz share/doc/skyhop/copyright \
         share/doc/skyhop-server/changelog.gz lib/systemd/system/skyhop-server.service; do
  [ -e "$root/$f" ] || fail "$f is missing"
done
# The font links point where they will resolve once installed (outside the scratch tree).
for font in "$root"/share/skyhop/fonts/*; do
  target=$(readlink "$font")
  [ "${target#/}" != "$target" ] || target=$(realpath -m "$prefix/share/skyhop/fonts/$target")
  [ -e "$target" ] || fail "font $font does not resolve: $target"
done
[ "$(ls "$root"/share/skyhop/fonts | wc -l)" -eq 4 ] || fail "expected the four fonts"

# Every icon is a PNG of the size its folder names.
python3 - "$root/share/icons/hicolor" "$id" <<'PY'
import os, struct, sys
base, app = sys.argv[1], sys.argv[2]
sizes = [d for d in os.listdir(base) if "x" in d]
assert len(sizes) >= 8, sizes
for d in sizes:
    with open(os.path.join(base, d, "apps", app + ".png"), "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", d
    w, h = struct.unpack(">II", head[16:24])
    assert "%dx%d" % (w, h) == d, (d, w, h)
PY

desktop=$root/share/applications/$id.desktop
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "desktop entry categories"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml"
fi
if command -v systemd-analyze >/dev/null; then
  "$(dirname "$0")/../../packaging/verify-unit.sh" "$root/lib/systemd/system/skyhop-server.service" "$stage"
fi

# The installed game reads the installed content, not the build tree's.
data=$stage/player
log=$("$root/$gamedir/skyhop" --headless --no-audio --frames 2 --data-dir "$data" 2>&1) || fail "the installed game failed: $log"
grep -q "content '$root/share/skyhop'" <<<"$log" || fail "the installed game read another content folder: $log"
echo "install_layout: passed"
