#!/usr/bin/env bash
# verify-unit.sh UNIT ROOT: `systemd-analyze verify` of a unit installed under ROOT (a DESTDIR or
# a chroot), on this machine's systemd. Its command is looked up under ROOT; a warning fails too.
set -euo pipefail
unit=$1
root=$2
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
sed "s|^ExecStart=/|ExecStart=$root/|" "$unit" >"$copy/$(basename "$unit")"
out=$(systemd-analyze verify --man=no "$copy/$(basename "$unit")" 2>&1) || { echo "$out" >&2; exit 1; }
if [ -n "$out" ]; then echo "$out" >&2; exit 1; fi
echo "systemd-analyze verify: $(basename "$unit") is clean"
