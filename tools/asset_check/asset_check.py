#!/usr/bin/env python3
"""Checks the built content against every name the game uses.

  asset_check.py names  --source DIR --content DIR   every sprite, texture, atlas and sound named in code,
                                                    screen templates and tables exists in the built content
  asset_check.py atlases --content DIR              atlas pages and sprite maps are sound
  asset_check.py clips  --source DIR --content DIR  clips exist, do not clip, loop without a click, and
                                                    effects sit above the music

Exits non-zero and lists every problem found.
"""

import argparse
import glob
import json
import os
import re
import struct
import sys
import wave

# ------------------------------------------------------------------ what the content holds


def load_atlases(content):
    atlases = {}
    for fn in glob.glob(os.path.join(content, "atlases", "*.json")):
        with open(fn, encoding="utf-8") as f:
            doc = json.load(f)
        atlases[doc["atlas"]] = doc
    return atlases


def texture_names(content):
    return {os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(content, "textures", "*.png"))}


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def lower_keys(row):
    return {k.lower(): v for k, v in row.items()} if isinstance(row, dict) else {}


def table_list(table, name):
    if not isinstance(table, dict):
        return []
    for k, v in table.items():
        if k.lower() == name and isinstance(v, list):
            return [lower_keys(r) for r in v]
    return []


# ------------------------------------------------------------------ what the game names

SOUND_RE = re.compile(r'"((?:SFX|BGM)_\d+)"')
# Sprite-setting calls in code: the first quoted argument is a sprite name.
SPRITE_CALL_RE = re.compile(r'\b(?:SetSprite|SetSpriteName|ChangeSpriteName|spriteName\s*=|SpriteName\s*=)\s*\(?\s*"([^"{}%]+)"')
# Literals in code that look like our sprite or picture names (formatted stems such as "bg_stage_%d_a" and
# enumeration names that are not pictures are left out).
NAMED_LITERAL_RE = re.compile(r'"((?:plate_|btn_|Btn_|Icon_|icon_|boost_0|item_|fx_|coinicon_|bg_ads_|logo_|intro_|'
                              r'share_image_|death_dead_)[A-Za-z0-9_]*[A-Za-z0-9])"')
NOT_PICTURES = {"plate_end"}
SPRITE_KEYS = ("sprite", "spritename", "sprite_name", "icon", "image", "normalsprite", "pressedsprite",
               "disabledsprite", "sprites")
TEXTURE_KEYS = ("texture", "texturename", "texture_name", "picture", "textures")
ATLAS_KEYS = ("atlas", "atlasname", "atlas_name")


def walk_json(node, found, where):
    """Collects sprite, texture and atlas names from a screen template tree."""
    if isinstance(node, dict):
        atlas = None
        for k, v in node.items():
            if k.lower() in ATLAS_KEYS and isinstance(v, str):
                atlas = v
        for k, v in node.items():
            kl = k.lower()
            names = v if isinstance(v, list) else [v]
            for name in names:
                if not isinstance(name, str) or not name or name in ("-", "null") or "{" in name:
                    continue
                if kl in SPRITE_KEYS:
                    found["sprites"].add((atlas, name, where))
                elif kl in TEXTURE_KEYS:
                    found["textures"].add((name, where))
                elif kl in ATLAS_KEYS:
                    found["atlases"].add((name, where))
            walk_json(v, found, where)
    elif isinstance(node, list):
        for v in node:
            walk_json(v, found, where)


def caption_keys(source):
    """Caption keys such as "btn_0001" share stems with sprite names; in code they are texts, not pictures."""
    table = load_json(os.path.join(source, "content", "tables", "DT_QH_Caption.json"))
    return {row.get("caption_id") for row in table_list(table, "caption_all")}


def names_used(source):
    found = {"sprites": set(), "textures": set(), "atlases": set(), "sounds": set()}
    captions = caption_keys(source)
    # code: sound ids and sprite-setting calls with literal names
    for fn in glob.glob(os.path.join(source, "src", "**", "*.*"), recursive=True):
        if not fn.endswith((".cpp", ".h", ".hpp", ".cc")):
            continue
        with open(fn, encoding="utf-8", errors="replace") as f:
            code = f.read()
        rel = os.path.relpath(fn, source)
        for m in SOUND_RE.finditer(code):
            found["sounds"].add((m.group(1), rel))
        for m in SPRITE_CALL_RE.finditer(code):
            found["sprites"].add((None, m.group(1), rel))
        for m in NAMED_LITERAL_RE.finditer(code):
            name = m.group(1)
            if name in captions and not name.startswith("boost_0"):  # boost captions and icons share names
                continue
            if name not in NOT_PICTURES:
                found["sprites"].add((None, m.group(1), rel))
    # screen templates
    for fn in glob.glob(os.path.join(source, "content", "templates", "**", "*.json"), recursive=True):
        doc = load_json(fn)
        rel = os.path.relpath(fn, source)
        if doc is None:
            found["textures"].add(("<unreadable template>", rel))
            continue
        walk_json(doc, found, rel)
        for m in SOUND_RE.finditer(json.dumps(doc)):
            found["sounds"].add((m.group(1), rel))
    # tables
    tables = os.path.join(source, "content", "tables")
    data = load_json(os.path.join(tables, "DT_QH_Datas.json"))
    where = "content/tables/DT_QH_Datas.json"
    for row in table_list(data, "character_list"):
        atlas, stem = row.get("char_atlas_name"), row.get("char_image_type")
        if isinstance(atlas, str) and atlas:
            found["atlases"].add((atlas, where))
            for pose in ("Fall", "Idle_1", "Idle_2", "Jump", "Foot_Idle", "Foot_Jump_C", "Foot_Jump_L",
                         "Foot_Jump_R", "Jump_side"):
                found["sprites"].add((atlas, "%s_%s" % (stem, pose), where))
            # list icon and ranking icon: "{atlas}_{image type}" in the common atlas
            found["sprites"].add(("Common", "%s_%s" % (atlas, stem), where))
    for row in table_list(data, "boost_list"):
        res = row.get("boost_resource")
        if isinstance(res, str) and res:
            found["sprites"].add(("Common", res, where))
            found["sprites"].add(("Common", res + "_Grey", where))
    for row in table_list(data, "gameover_list"):
        anim = row.get("animation_id")
        if isinstance(anim, str) and anim:
            found["textures"].add(("death_" + anim, where))
    for i, row in enumerate(table_list(data, "attend_list")):
        rtype, value = row.get("reward_type"), row.get("reward_value")
        if not isinstance(value, int):
            continue
        if i >= 7 and rtype in (0, "COIN", 1, "CHAR", 2, "BOOST"):
            found["sprites"].add(("Common", "boost_000%d" % value, where))
        elif rtype in (1, "CHAR"):
            found["sprites"].add(("Common", "%02d" % value, where))
        elif rtype in (0, "COIN"):
            found["sprites"].add(("Common", "boost_00%d" % value, where))
        elif rtype in (2, "BOOST"):
            found["sprites"].add(("Common", "boost_000%d" % value, where))
    sound_table = load_json(os.path.join(tables, "DT_QH_Sound.json"))
    for row in table_list(sound_table, "sound_list"):
        for key in ("file_name", "additional_file_name1", "additional_file_name2"):
            fn = row.get(key)
            if isinstance(fn, str) and fn and fn != "-" and row.get("file_path"):
                found["sounds"].add(("file:" + row["file_path"] + fn, "content/tables/DT_QH_Sound.json"))
    for tname in glob.glob(os.path.join(tables, "*.json")):
        for m in SOUND_RE.finditer(open(tname, encoding="utf-8").read()):
            found["sounds"].add((m.group(1), os.path.relpath(tname, source)))
    return found, sound_table


def check_names(args):
    problems = []
    atlases = load_atlases(args.content)
    textures = texture_names(args.content)
    found, sound_table = names_used(args.source)
    all_sprites = {}
    for name, doc in atlases.items():
        for s in doc.get("sprites", {}):
            all_sprites.setdefault(s, set()).add(name)
    for atlas, where in sorted(found["atlases"]):
        if atlas not in atlases:
            problems.append("%s: atlas %s was not built" % (where, atlas))
    for atlas, sprite, where in sorted(found["sprites"], key=lambda t: (t[2], t[1], t[0] or "")):
        if atlas:
            if atlas in atlases and sprite not in atlases[atlas]["sprites"]:
                problems.append("%s: sprite %s is not in atlas %s" % (where, sprite, atlas))
        elif sprite not in all_sprites and sprite not in textures:
            problems.append("%s: sprite %s is in no atlas" % (where, sprite))
    for tex, where in sorted(found["textures"]):
        if tex not in textures and tex not in all_sprites:
            problems.append("%s: texture %s was not built" % (where, tex))
    names = {r.get("sound_name") for r in table_list(sound_table, "sound_list")}
    for snd, where in sorted(found["sounds"]):
        if snd.startswith("file:"):
            if not os.path.exists(os.path.join(args.content, snd[5:])):
                problems.append("%s: clip %s was not built" % (where, snd[5:]))
        elif snd not in names:
            problems.append("%s: sound %s has no row in the sound table" % (where, snd))
    counts = {k: len(v) for k, v in found.items()}
    return problems, "checked %(sprites)d sprite, %(textures)d texture, %(atlases)d atlas and %(sounds)d sound " \
                     "references" % counts


# ------------------------------------------------------------------ atlases


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_atlases(args):
    problems = []
    atlases = load_atlases(args.content)
    if not atlases:
        problems.append("no atlases in %s" % args.content)
    total = 0
    for name, doc in sorted(atlases.items()):
        png = os.path.join(args.content, "atlases", doc.get("image", ""))
        size = png_size(png) if os.path.exists(png) else None
        if size is None:
            problems.append("%s: page %s missing or not a PNG" % (name, doc.get("image")))
            continue
        total += os.path.getsize(png)
        w, h = size
        if (w, h) != (doc["width"], doc["height"]):
            problems.append("%s: map says %dx%d, page is %dx%d" % (name, doc["width"], doc["height"], w, h))
        if w > 4096 or h > 4096:
            problems.append("%s: page %dx%d exceeds 4096" % (name, w, h))
        rects = []
        for sprite, r in doc["sprites"].items():
            x, y, rw, rh = r["x"], r["y"], r["w"], r["h"]
            if x < 0 or y < 0 or x + rw > w or y + rh > h or rw <= 0 or rh <= 0:
                problems.append("%s/%s: rectangle outside the page" % (name, sprite))
            b = r.get("border")
            if b is not None and (len(b) != 4 or b[0] + b[2] >= rw or b[1] + b[3] >= rh or min(b) < 0):
                problems.append("%s/%s: nine-slice border %s does not fit %dx%d" % (name, sprite, b, rw, rh))
            rects.append((x, y, x + rw, y + rh, sprite))
        rects.sort()
        for i, a in enumerate(rects):  # sprites must not overlap (sweep over x)
            for b in rects[i + 1:]:
                if b[0] >= a[2]:
                    break
                if b[1] < a[3] and a[1] < b[3]:
                    problems.append("%s: %s overlaps %s" % (name, a[4], b[4]))
    for t in glob.glob(os.path.join(args.content, "textures", "*.png")):
        total += os.path.getsize(t)
    if total > 40 * 1024 * 1024:
        problems.append("atlases and textures take %.1f MB, over 40 MB" % (total / 1048576.0))
    return problems, "checked %d atlases, %.1f MB of pictures" % (len(atlases), total / 1048576.0)


# ------------------------------------------------------------------ clips


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    if width != 2:
        return ch, rate, None
    count = len(raw) // 2
    samples = struct.unpack("<%dh" % count, raw)
    if ch == 2:  # fold to mono for level checks
        mono = [(samples[i] + samples[i + 1]) / 65534.0 for i in range(0, count - 1, 2)]
    else:
        mono = [s / 32767.0 for s in samples]
    return ch, rate, mono


def loudest_window_rms(x, rate, seconds=0.05):
    n = max(1, int(rate * seconds))
    best = 0.0
    acc = 0.0
    sq = [v * v for v in x]
    for i, v in enumerate(sq):
        acc += v
        if i >= n:
            acc -= sq[i - n]
        best = max(best, acc)
    return (best / n) ** 0.5


def check_clips(args):
    problems = []
    table = load_json(os.path.join(args.source, "content", "tables", "DT_QH_Sound.json"))
    rows = table_list(table, "sound_list")
    if not rows:
        return ["content/tables/DT_QH_Sound.json has no rows"], ""
    for n in range(1, 40):
        if not any(r.get("sound_name") == "SFX_%d" % n for r in rows):
            problems.append("sound table lacks SFX_%d" % n)
    for n in range(1, 4):
        if not any(r.get("sound_name") == "BGM_%d" % n for r in rows):
            problems.append("sound table lacks BGM_%d" % n)
    total = 0
    music_level = 0.0
    effect_levels = []
    for r in rows:
        name = r.get("sound_name")
        files = [r.get(k) for k in ("file_name", "additional_file_name1", "additional_file_name2")]
        for fn in [f for f in files if isinstance(f, str) and f and f != "-"]:
            path = os.path.join(args.content, r.get("file_path", ""), fn)
            if not os.path.exists(path):
                problems.append("%s: %s missing" % (name, fn))
                continue
            total += os.path.getsize(path)
            ch, rate, x = read_wav(path)
            if x is None or rate != 44100 or ch not in (1, 2):
                problems.append("%s: %s is not 16-bit 44.1 kHz mono or stereo" % (name, fn))
                continue
            peak = max(abs(v) for v in x)
            seconds = len(x) / float(rate)
            if peak >= 0.99:
                problems.append("%s: %s clips (peak %.3f)" % (name, fn, peak))
            if peak < 0.1:
                problems.append("%s: %s is nearly silent (peak %.3f)" % (name, fn, peak))
            steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
            typical = steps[int(len(steps) * 0.999)] if steps else 0
            if r.get("loop"):
                # The jump from the last sample back to the first must look like any other step.
                wrap = abs(x[0] - x[-1])
                if wrap > max(typical, 0.01):
                    problems.append("%s: %s clicks at its loop point (jump %.3f, typical %.3f)" % (name, fn, wrap,
                                                                                              typical))
            else:
                if abs(x[0]) > 0.02 or abs(x[-1]) > 0.02:
                    problems.append("%s: %s starts or ends off zero (%.3f, %.3f)" % (name, fn, x[0], x[-1]))
                if seconds > 3.0:
                    problems.append("%s: %s lasts %.1f s, long for an effect" % (name, fn, seconds))
            if r.get("sound_type") == "BGM":
                if not 15.0 <= seconds <= 30.0:
                    problems.append("%s: music loop lasts %.1f s (15-30 s wanted)" % (name, seconds))
                rms = (sum(v * v for v in x) / len(x)) ** 0.5
                music_level = max(music_level, rms * float(r.get("sound_size", 1)))
            elif fn == files[0]:
                effect_levels.append((name, loudest_window_rms(x, rate) * float(r.get("sound_size", 1))))
    for name, level in effect_levels:
        # An effect's loudest moment should stand clearly above the music bed (about 3.5 dB).
        if music_level > 0 and level < music_level * 1.5:
            problems.append("%s: peaks at %.3f, not clearly above the music (%.3f)" % (name, level, music_level))
    if total > 20 * 1024 * 1024:
        problems.append("clips take %.1f MB, over 20 MB" % (total / 1048576.0))
    return problems, "checked %d sound rows, %.1f MB of clips" % (len(rows), total / 1048576.0)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["names", "atlases", "clips"])
    p.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    p.add_argument("--content", required=True)
    args = p.parse_args()
    problems, summary = {"names": check_names, "atlases": check_atlases, "clips": check_clips}[args.what](args)
    for pr in problems:
        print("problem:", pr)
    print(summary)
    if problems:
        print("%d problem(s)" % len(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
