#!/bin/sh
# A run replay recorded by one build verifies in the other: the gcc + libstdc++ build and the
# clang + libc++ build (the web build's standard library) replay each other's runs to the same
# outcome, and the bot, drawing from the game's own streams, plays the same run on both.
# Usage: scripts/cross-verify.sh BUILD_DIR_A BUILD_DIR_B
set -eu
a=$1
b=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
record() {
  "$1/skyhop" --headless --no-audio --bot --bot-skill 0.5 --bot-revive coin --runs 1 --frames 30000 --seed 9 \
    --data-dir "$2" > "$2.log" 2>&1 || { cat "$2.log"; exit 1; }
}
record "$a" "$tmp/a"
record "$b" "$tmp/b"
"$b/skyhop" --verify-replay "$tmp/a/replays/last-1.txt"
"$a/skyhop" --verify-replay "$tmp/b/replays/last-1.txt"
if ! cmp -s "$tmp/a/replays/last-1.txt" "$tmp/b/replays/last-1.txt"; then
  echo "cross-verify: the same bot seed played different runs on $a and $b:" >&2
  diff "$tmp/a/replays/last-1.txt" "$tmp/b/replays/last-1.txt" | head -20 >&2
  exit 1
fi
echo "cross-verify: $a and $b play the same run from one seed and verify each other's runs"
