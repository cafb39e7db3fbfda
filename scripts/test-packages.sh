#!/usr/bin/env bash
# Checks the .deb packages the way a player and an operator get them:
#  1. builds them (scripts/package.sh; arguments are passed on, e.g. --build-dir build/ci) and runs
#     lintian on them (an error fails);
#  2. makes a clean Debian 12 root with debootstrap and installs both with `apt-get install ./*.deb`;
#  3. starts the installed server from its systemd unit's ExecStart line, as the unit's user, and
#     plays `skyhop --headless --bot --runs 1` from the installed game against it;
#  4. stops the server with SIGTERM (it drains and exits 0), removes and purges the packages and
#     checks that the server's data stays.
# A clean root rather than this machine: here every library the build needed is installed already,
# so a dependency missing from a package would go unseen, and the machine is left as it was.
# Needs root and the Debian archive this machine's apt uses (SKYHOP_DEBIAN_MIRROR overrides it).
set -euo pipefail
cd "$(dirname "$0")/.."

log() { echo "test-packages: $*"; }
fail() { echo "test-packages: FAILED: $*" >&2; exit 1; }

# --- inside a private mount namespace: every mount made here ends with this process -------------
if [ "${1:-}" = "--in-root" ]; then
  root=$2
  debs=$3
  # PATH as Debian gives it to a login (games included)
  in_root() { chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }
  as_user() { local user=$1; shift; in_root setpriv --reuid="$user" --regid="$user" --init-groups "$@"; }

  # The archive: this machine's own Debian 12 sources.
  sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
            awk '$2 ~ /^bookworm(-updates|-security)?$/ && $3 == "main"' | sort -u)
  mirror=${SKYHOP_DEBIAN_MIRROR:-$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")}
  [ -n "$mirror" ] || fail "no Debian 12 (bookworm) archive in this machine's apt sources; set SKYHOP_DEBIAN_MIRROR"

  log "debootstrap bookworm (minbase) into $root"
  if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1; then
    tail -20 "$root.debootstrap.log"
    fail "debootstrap"
  fi
  if [ -n "${SKYHOP_DEBIAN_MIRROR:-}" ]; then
    echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
  else
    awk '{ print "deb " $1 " " $2 " " $3 }' <<<"$sources" >"$root/etc/apt/sources.list"
  fi
  # The archive is read with this machine's date checks (a mirror may be a dated snapshot).
  apt-config dump | grep -E '^Acquire::Check-(Valid-Until|Date) ' >"$root/etc/apt/apt.conf.d/90host" || true
  echo 'Dpkg::Use-Pty "0";' >>"$root/etc/apt/apt.conf.d/90host"  # no terminal in the root
  mount -t proc proc "$root/proc"

  mkdir -p "$root/tmp/debs"
  cp "$debs"/skyhop_*.deb "$debs"/skyhop-server_*.deb "$root/tmp/debs/"
  log "apt-get install ./*.deb"
  in_root apt-get update -q >/dev/null
  in_root sh -c 'cd /tmp/debs && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./*.deb' \
    >"$root.install.log" 2>&1 || { tail -30 "$root.install.log"; fail "apt-get install"; }
  grep -E '^(Setting up|Unpacking) skyhop' "$root.install.log" || true

  # --- what the packages put in place ---
  for f in /usr/games/skyhop /usr/bin/skyhop-server /usr/share/skyhop/DataTables/DT_QH_Datas.json \
           /usr/share/skyhop/fonts/NotoSansCJK-Regular.ttc /usr/share/skyhop-server/DataTables/DT_QH_Datas.json \
           /usr/share/applications/com.skyhop.game.desktop /usr/share/metainfo/com.skyhop.game.metainfo.xml \
           /usr/share/icons/hicolor/256x256/apps/com.skyhop.game.png /usr/lib/systemd/system/skyhop-server.service; do
    in_root test -e "$f" || fail "$f is not installed (or is a dangling link)"
  done
  in_root getent passwd skyhop-server >/dev/null || fail "no skyhop-server system user"
  # (stat inside the root: the names are the root's own users and groups)
  token_mode=$(in_root stat -c '%a %U %G' /etc/skyhop-server/admin-token)
  [ "$token_mode" = "640 root skyhop-server" ] || fail "admin token file: $token_mode"
  state_mode=$(in_root stat -c '%a %U' /var/lib/skyhop-server)
  [ "$state_mode" = "700 skyhop-server" ] || fail "state folder: $state_mode"

  unit="$root/usr/lib/systemd/system/skyhop-server.service"
  if command -v systemd-analyze >/dev/null; then
    ./packaging/verify-unit.sh "$unit" "$root" || fail "systemd-analyze verify"
    systemd-analyze security --offline=yes --root="$root" /usr/lib/systemd/system/skyhop-server.service 2>/dev/null |
      tail -1 || true
  fi

  # --- the server from its unit's command line, as its user; the game from the installed files ---
  exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
  user=$(sed -n 's/^User=//p' "$unit")
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  log "server: $exec_start --port $port (as $user)"
  # A plain command in the background, so that $! is the server itself once chroot, env and setpriv
  # have exec'd into it.
  # shellcheck disable=SC2086 # the unit's command line is split into words as systemd does
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    setpriv --reuid="$user" --regid="$user" --init-groups $exec_start --port "$port" >"$root.server.log" 2>&1 &
  server=$!
  stop_server() { kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  trap stop_server EXIT
  for _ in $(seq 100); do
    curl -fsS "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1 && break
    kill -0 "$server" 2>/dev/null || { cat "$root.server.log"; fail "the server stopped"; }
    sleep 0.1
  done
  curl -fsS "http://127.0.0.1:$port/v1/health" >/dev/null || { cat "$root.server.log"; fail "no health answer"; }

  in_root useradd -m player
  log "skyhop --headless --bot --runs 1 (as player)"
  as_user player env HOME=/home/player timeout 900 skyhop --headless --bot --runs 1 --no-audio --seed 1 \
    --services "127.0.0.1:$port" --report /home/player/report.json >"$root.game.log" 2>&1 ||
    { tail -30 "$root.game.log"; fail "the game run"; }
  grep -q "content '/usr/share/skyhop'" "$root.game.log" || { head -5 "$root.game.log"; fail "the game did not find its installed content"; }
  python3 - "$root/home/player/report.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
online = report.get("online", {})
assert online.get("signedIn") is True, online
print("test-packages: the bot's run ended on frame %s, scene %s, signed in as %s"
      % (report.get("frames"), report.get("scene"), online.get("playerId")))
PY

  # The admin token the package made is the one the server reads.
  token=$(cat "$root/etc/skyhop-server/admin-token")
  fields=$(curl -fsS "http://127.0.0.1:$port/v1/documents/Version/Version" |
           python3 -c 'import json, sys; print(json.dumps({"fields": json.load(sys.stdin)["fields"]}))')
  code=$(curl -s -o /dev/null -w '%{http_code}' -X PUT -H "Authorization: Bearer $token" -d "$fields" \
         "http://127.0.0.1:$port/v1/documents/Version/Version")
  [ "$code" = 200 ] || fail "admin write with the installed token answered $code"

  trap - EXIT
  kill -TERM "$server"
  rc=0
  wait "$server" || rc=$?
  [ "$rc" = 0 ] || { cat "$root.server.log"; fail "the server exited $rc on SIGTERM"; }
  grep -q "draining" "$root.server.log" || fail "the server did not drain on SIGTERM"
  [ -s "$root/var/lib/skyhop-server/skyhop.db" ] || fail "no database in /var/lib/skyhop-server"

  # --- removal keeps the data and the token; purge takes the generated token but not the data.
  # (The game has no maintainer scripts, so dpkg forgets it on removal already.) ---
  log "apt-get remove, then purge"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q skyhop skyhop-server >/dev/null
  for f in /usr/games/skyhop /usr/bin/skyhop-server /usr/share/skyhop /usr/lib/systemd/system/skyhop-server.service; do
    in_root test ! -e "$f" || fail "$f is still there after removal"
  done
  [ -s "$root/var/lib/skyhop-server/skyhop.db" ] || fail "removal took the server's data"
  [ -e "$root/etc/skyhop-server/admin-token" ] || fail "removal took the admin token"
  in_root dpkg --purge skyhop-server >/dev/null
  [ ! -e "$root/etc/skyhop-server" ] || fail "purge left /etc/skyhop-server"
  [ -s "$root/var/lib/skyhop-server/skyhop.db" ] || fail "purge took the server's data"
  exit 0
fi

# --- outside: build, lint, then the installed test in its own mount namespace -------------------
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
./scripts/package.sh "$@"
debs=$PWD/build/packages
log "lintian"
lintian --fail-on error --suppress-tags-from-file /dev/null "$debs"/skyhop_*.deb "$debs"/skyhop-server_*.deb ||
  fail "lintian reports errors"

work=$(mktemp -d /var/tmp/skyhop-packages.XXXXXX)
cleanup() {
  # Mounts live only in the namespace below; never delete through one that somehow survived.
  if grep -q " $work/" /proc/mounts; then
    echo "test-packages: $work still has mounts; left in place" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
unshare --mount --propagation private "$0" --in-root "$work/root" "$debs"
log "passed"
