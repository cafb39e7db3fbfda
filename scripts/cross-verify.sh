#!/bin/sh
# A run replay recorded by one build verifies in the other: the gcc + libstdc++ build and the
# clang + libc++ build (the web build's standard library) replay each other's runs to the same
# outcome. The two recordings differ: the bot's own choices come from the standard library's
# distributions, and a replay keeps the decisions, not how they were made.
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
echo "cross-verify: $a and $b verify each other's runs"
