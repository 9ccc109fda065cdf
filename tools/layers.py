#!/usr/bin/env python3
"""Checks that every #include "folder/..." in src/ and tools/ runs down the
layers: a file may include its own folder's headers and those of the folders
its folder's target links (directly or through them), as the build links
them. Prints each include that runs the wrong way; exit status 1 then.

usage: layers.py SOURCE_DIR GRAPH
"""
import os
import re
import sys

# Each folder (and program in tools/) and the folders its target links, and
# single files that belong to a program rather than to their folder's target:
# read from the graph the build writes (build/layers.txt, one "name: folders"
# a line; a name with ".cpp" is a single file).
LINKS = {}
FILE_LINKS = {}


def read_graph(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if ":" not in line:
                continue
            name, rest = line.split(":", 1)
            name = name.strip()
            (FILE_LINKS if name.endswith(".cpp") else LINKS)[name] = rest.split()


INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/[^"]+"')


def below(folder, links):
    """Every folder reachable from `folder` through `links`."""
    seen, todo = set(), list(links.get(folder, []))
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo += LINKS.get(f, [])
    return seen


def cycles():
    """Folders that reach themselves."""
    return sorted(f for f in LINKS if f in below(f, LINKS))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip())
        return 2
    root = sys.argv[1]
    read_graph(sys.argv[2])
    bad = [f"{f}: the folders it links lead back to it" for f in cycles()]
    for top, key_of in (("src", lambda d: d), ("tools", lambda d: "tools/" + d)):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for d in sorted(os.listdir(base)):
            folder = key_of(d)
            path = os.path.join(base, d)
            if not os.path.isdir(path):
                continue
            if folder not in LINKS:
                bad.append(f"{top}/{d}: a folder the layer list does not know")
                continue
            for name in sorted(os.listdir(path)):
                rel = f"{top}/{d}/{name}"
                if rel in FILE_LINKS:
                    allowed = set(FILE_LINKS[rel])
                    for f in FILE_LINKS[rel]:
                        allowed |= below(f, LINKS)
                else:
                    allowed = below(folder, LINKS)
                allowed.add(d)
                with open(os.path.join(path, name), encoding="utf-8", errors="replace") as src:
                    for n, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if m and m.group(1) not in allowed:
                            bad.append(f"{rel}:{n}: includes {m.group(1)}/, which {folder} does not link")
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
