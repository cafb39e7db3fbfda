#!/usr/bin/env python3
"""Layering check: every #include "..." under src/, tools/, tests/ and bench/ must point into the
including file's own folder or into a folder that folder may use (allowed_includes.txt, one line a
folder). Fails naming the file and line of each include that points elsewhere."""
import argparse
import fnmatch
import os
import re
import sys

SCANNED = ("src", "tools", "tests", "bench")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
HERE = os.path.dirname(os.path.abspath(__file__))
# The check's own fixtures hold wrong includes on purpose.
SKIPPED = (os.path.join("tools", "layers", "fixtures"),)


def read_table(path):
    """{folder: set of folders it may include}; '*' means every folder."""
    table, errors = {}, []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            folder, sep, uses = line.partition(":")
            folder = folder.strip().rstrip("/")
            if not sep or not folder:
                errors.append(f"{path}:{number}: expected 'folder: uses…'")
                continue
            if folder in table:
                errors.append(f"{path}:{number}: '{folder}' has a second line")
            table[folder] = {u.rstrip("/") for u in uses.split()}
    return table, errors


def table_cycles(table):
    """Pairs of folders that may use each other, directly or through others."""
    def reach(start):
        seen, todo = set(), [start]
        while todo:
            for nxt in table.get(todo.pop(), ()):
                if nxt != "*" and nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return seen
    return sorted(f for f in table if "*" not in table[f] and f in reach(f))


def unit_of(rel):
    """The folder a path belongs to: src/<x> -> <x>; tools/<x>, tests/<x>, bench/<x> keep the prefix."""
    parts = rel.replace(os.sep, "/").split("/")
    if len(parts) < 3:
        return None  # a file directly in a scanned folder (build scripts only)
    return parts[1] if parts[0] == "src" else parts[0] + "/" + parts[1]


def row_of(table, unit):
    """The folder's own line, else the first pattern line (e.g. "bench/*") that matches it."""
    if unit in table:
        return table[unit]
    return next((uses for folder, uses in table.items() if fnmatch.fnmatchcase(unit, folder)), None)


def resolve(root, including, name, tool_dirs):
    """The repository file an include names, searched as the build does; None for outside files."""
    bases = [os.path.dirname(including)] + [os.path.join(root, d) for d in ("src", "tests", "bench")] + tool_dirs
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def sources(root):
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            rel_dir = os.path.relpath(dirpath, root)
            dirnames[:] = sorted(d for d in dirnames if os.path.join(rel_dir, d) not in SKIPPED)
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(dirpath, name)


def check(root, table):
    problems = []
    tools = os.path.join(root, "tools")
    tool_dirs = sorted(os.path.join(tools, d) for d in os.listdir(tools)) if os.path.isdir(tools) else []
    tool_dirs = [d for d in tool_dirs if os.path.isdir(d)]
    missing = set()
    for path in sources(root):
        rel = os.path.relpath(path, root)
        unit = unit_of(rel)
        if unit is None:
            continue
        allowed = row_of(table, unit)
        if allowed is None:
            missing.add(unit)
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1), tool_dirs)
                if target is None:
                    continue  # a library header
                used = unit_of(target)
                if used is None or used == unit or "*" in allowed or used in allowed:
                    continue
                problems.append(f'{rel}:{number}: {unit} may not include "{m.group(1)}" ({used}); '
                                f'{unit} may use: {" ".join(sorted(allowed)) or "nothing else"}')
    for unit in sorted(missing):
        problems.append(f"{unit}: no line in the table of allowed uses")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(HERE)))
    parser.add_argument("--table", default=os.path.join(HERE, "allowed_includes.txt"))
    args = parser.parse_args()
    table, problems = read_table(args.table)
    problems += [f"{args.table}: '{f}' may use itself through others; layers must point one way"
                 for f in table_cycles(table)]
    problems += check(os.path.abspath(args.root), table)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} problem(s)")
        return 1
    print("layering: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
