"""Which sprites go into which atlas, and which big pictures are built, in one place."""

import json
import os

import characters
import footholds
import pickups
import ui
import icons
import scenes


class Sprite:
    def __init__(self, name, svg, border=None):
        self.name = name
        self.svg = svg
        self.border = border


class Context:
    """What the art needs to know from the designer tables (read when they exist)."""

    def __init__(self, source_dir):
        self.attend_rows = []
        data = os.path.join(source_dir, "content", "tables", "DT_QH_Datas.json")
        if os.path.exists(data):
            try:
                with open(data, encoding="utf-8") as f:
                    table = json.load(f)
                rows = next((v for k, v in table.items() if k.lower() == "attend_list"), [])
                self.attend_rows = [{k.lower(): v for k, v in r.items()} for r in rows if isinstance(r, dict)]
            except (ValueError, OSError):
                self.attend_rows = []


CHARACTER_ATLASES = [row[2] for row in characters.CHARACTERS]
ATLASES = ["Common"] + CHARACTER_ATLASES


def atlas_sprites(name, ctx):
    if name in CHARACTER_ATLASES:
        return [Sprite(n, s) for n, s in characters.character_atlas(name)]
    if name != "Common":
        raise SystemExit("unknown atlas " + name)
    out = []
    for module in (footholds, pickups, ui, icons):
        for item in module.sprites(ctx):
            out.append(Sprite(*item))
    return out


def texture_groups():
    return scenes.groups()


def texture_sprites(group, ctx):
    return [Sprite(n, s) for n, s in scenes.build(group, ctx)]
