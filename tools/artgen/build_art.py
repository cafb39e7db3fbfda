#!/usr/bin/env python3
"""Turns the art sources into rasterized sprites and textures.

  build_art.py list
      prints "atlas <Name>" and "texture <group> <name>" lines (read by cmake/Art.cmake at configure time)
  build_art.py atlas <Name> --work DIR --rsvg PATH --source-dir DIR
      writes the atlas's SVGs, rasterizes the changed ones and writes DIR/<Name>/manifest.json for atlas_builder
  build_art.py textures <group> --work DIR --out DIR --rsvg PATH --source-dir DIR
      writes and rasterizes one group of big single pictures into the output textures folder
  build_art.py appicon --out DIR --rsvg PATH [--sizes 16,32,...]
      writes the desktop icon as DIR/scalable.svg and DIR/<N>.png for every size

Sprites come from the generators in this folder and from hand-written SVGs under content/art/<Atlas>/
(content/art/textures/ for big pictures). A hand-written SVG may carry nine-slice insets in a
data-border="l t r b" attribute on its root element; it wins over a generated sprite of the same name.
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the build must not write into the source tree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalog  # noqa: E402
import scenes  # noqa: E402


def handmade(source_dir, folder):
    base = os.path.join(source_dir, "content", "art", folder)
    out = []
    if not os.path.isdir(base):
        return out
    for fn in sorted(os.listdir(base)):
        if not fn.endswith(".svg"):
            continue
        with open(os.path.join(base, fn), encoding="utf-8") as f:
            svg = f.read()
        m = re.search(r'data-border="([0-9 ]+)"', svg)
        border = [int(v) for v in m.group(1).split()] if m else None
        out.append(catalog.Sprite(fn[:-4], svg, border))
    return out


def merge(generated, made):
    by_name = {s.name: s for s in generated}
    for s in made:
        by_name[s.name] = s
    return [by_name[k] for k in sorted(by_name)]


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return True


def rasterize(jobs, rsvg):
    """Runs rsvg-convert for every (svg, png) pair whose picture is missing or older than its source."""
    todo = [(s, p) for s, p in jobs if not os.path.exists(p) or os.path.getmtime(p) < os.path.getmtime(s)]

    def run(job):
        svg, png = job
        r = subprocess.run([rsvg, "--format=png", "-o", png, svg], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("rsvg-convert failed on %s: %s" % (svg, r.stderr.strip()))

    workers = max(1, min(len(todo), os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        list(pool.map(run, todo))
    return len(todo)


def prune(folder, keep, ext):
    for fn in os.listdir(folder):
        if fn.endswith(ext) and fn[:-len(ext)] not in keep:
            os.remove(os.path.join(folder, fn))


def build_atlas(args):
    ctx = catalog.Context(args.source_dir)
    sprites = merge(catalog.atlas_sprites(args.name, ctx), handmade(args.source_dir, args.name))
    svg_dir = os.path.join(args.work, args.name, "svg")
    png_dir = os.path.join(args.work, args.name, "png")
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(png_dir, exist_ok=True)
    jobs = []
    for s in sprites:
        svg = os.path.join(svg_dir, s.name + ".svg")
        write_if_changed(svg, s.svg)
        jobs.append((svg, os.path.join(png_dir, s.name + ".png")))
    names = {s.name for s in sprites}
    prune(svg_dir, names, ".svg")
    prune(png_dir, names, ".png")
    n = rasterize(jobs, args.rsvg)
    manifest = {"atlas": args.name, "sprites": []}
    for s, (_, png) in zip(sprites, jobs):
        entry = {"name": s.name, "png": png}
        if s.border:
            entry["border"] = s.border
        manifest["sprites"].append(entry)
    write_if_changed(os.path.join(args.work, args.name, "manifest.json"), json.dumps(manifest, indent=1) + "\n")
    print("art %s: %d sprites, %d rasterized" % (args.name, len(sprites), n))


def build_textures(args):
    ctx = catalog.Context(args.source_dir)
    made = handmade(args.source_dir, "textures")
    wanted = set(catalog.texture_groups()[args.group])
    sprites = merge(catalog.texture_sprites(args.group, ctx), [s for s in made if s.name in wanted])
    svg_dir = os.path.join(args.work, "textures", args.group)
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)
    jobs = []
    for s in sprites:
        svg = os.path.join(svg_dir, s.name + ".svg")
        write_if_changed(svg, s.svg)
        jobs.append((svg, os.path.join(args.out, s.name + ".png")))
    n = rasterize(jobs, args.rsvg)
    print("art textures/%s: %d pictures, %d rasterized" % (args.group, len(sprites), n))


def build_app_icon(args):
    os.makedirs(args.out, exist_ok=True)
    svg = os.path.join(args.out, "scalable.svg")
    write_if_changed(svg, scenes.app_icon(256))
    jobs = []
    for size in (int(v) for v in args.sizes.split(",")):
        # each size is drawn from the same vector picture, so the small ones stay sharp
        png = os.path.join(args.out, "%d.png" % size)
        jobs.append((svg, png, size))
    todo = [j for j in jobs if not os.path.exists(j[1]) or os.path.getmtime(j[1]) < os.path.getmtime(svg)]
    for src, png, size in todo:
        r = subprocess.run([args.rsvg, "--format=png", "-w", str(size), "-h", str(size), "-o", png, src],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("rsvg-convert failed on %s: %s" % (src, r.stderr.strip()))
    print("art appicon: %d sizes, %d rasterized" % (len(jobs), len(todo)))


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="cmd", required=True)
    sub.add_parser("list")
    a = sub.add_parser("atlas")
    a.add_argument("name")
    t = sub.add_parser("textures")
    t.add_argument("group")
    t.add_argument("--out", required=True)
    i = sub.add_parser("appicon")
    i.add_argument("--out", required=True)
    i.add_argument("--rsvg", default="rsvg-convert")
    i.add_argument("--sizes", default="16,22,24,32,48,64,128,256,512")
    for q in (a, t):
        q.add_argument("--work", required=True)
        q.add_argument("--rsvg", default="rsvg-convert")
        q.add_argument("--source-dir", required=True)
    args = p.parse_args()
    if args.cmd == "list":
        for name in catalog.ATLASES:
            print("atlas", name)
        for group, names in catalog.texture_groups().items():
            for n in names:
                print("texture", group, n)
    elif args.cmd == "atlas":
        build_atlas(args)
    elif args.cmd == "appicon":
        build_app_icon(args)
    else:
        build_textures(args)


if __name__ == "__main__":
    main()
