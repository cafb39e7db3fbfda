#!/usr/bin/env bash
# make-content.sh FROM TO LATER: the content folder of a desktop build, made small for the web:
# sounds as Ogg Vorbis beside no WAV, fonts cut down to the characters the game's texts use,
# images recompressed. What the title and the lobby do not show (the other characters and
# costumes, the later stages, the intro, the death pictures, the share images) moves to LATER,
# which the page fetches once the lobby is up; TO/.later lists those files.
set -euo pipefail
from=$1 to=$2 later=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$to"
mkdir -p "$to"
cp -r "$from"/. "$to"/
# Clips: the loader takes an .ogg twin in place of a .wav.
find "$to/sounds" -name '*.wav' | while read -r wav; do
  oggenc -Q -q 3 -o "${wav%.wav}.ogg" "$wav" && rm "$wav"
done
# Images recompressed without loss (the atlas packer writes quick, loose PNGs), side by side.
find "$to" -name '*.png' -print0 | xargs -0 -P "$(nproc)" -n 4 optipng -quiet -o2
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
rm -rf "$later"
(cd "$to" && find atlases textures -type f \( -name 'Costume*' -o -name 'Special*' -o -name 'Character[3-9]*' \
   -o -name 'intro_*' -o -name 'share_image_*' -o -name 'death_*' -o -name 'fever_overlay*' \
   -o -name 'bg_stage_[2-9]_*' -o -name 'bg_stage_1[0-9]_*' -o -name 'bg_deco_[2-9].*' -o -name 'bg_deco_1[0-9].*' \) |
   sort) > "$to/.later"
while read -r rel; do
  mkdir -p "$later/$(dirname "$rel")"
  mv "$to/$rel" "$later/$rel"
done < "$to/.later"
date +%s > "$to/.stamp"
