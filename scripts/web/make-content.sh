#!/usr/bin/env bash
# make-content.sh FROM TO: the content folder of a desktop build, made small for the web: sounds
# as Ogg Vorbis beside no WAV, fonts cut down to the characters the game's texts use.
set -euo pipefail
from=$1 to=$2
root="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$to"
mkdir -p "$to"
cp -r "$from"/. "$to"/
# Clips: the loader takes an .ogg twin in place of a .wav.
find "$to/sounds" -name '*.wav' | while read -r wav; do
  oggenc -Q -q 3 -o "${wav%.wav}.ogg" "$wav" && rm "$wav"
done
# Every character of the tables (captions in all languages) and templates, and printable ASCII.
chars="$to/.chars.txt"
python3 - "$root/content" "$chars" <<'PY'
import pathlib, sys
seen = set(chr(c) for c in range(32, 127))
for p in pathlib.Path(sys.argv[1]).rglob('*.json'):
    seen.update(p.read_text(encoding='utf-8'))
seen.update('…·•×÷°％０１２３４５６７８９')
open(sys.argv[2], 'w', encoding='utf-8').write(''.join(sorted(c for c in seen if c >= ' ')))
PY
for font in "$to"/fonts/*; do
  /usr/bin/python3 -m fontTools.subset "$font" --font-number=0 --text-file="$chars" --layout-features='*' --output-file="$font.sub" \
    2>/dev/null
  mv "$font.sub" "$font"
done
rm "$chars"
date +%s > "$to/.stamp"
