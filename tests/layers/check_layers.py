#!/usr/bin/env python3
"""Holds the code to its layers: every project #include under src/ against src/layers.txt, and,
given the links CMake configured (layer_links.txt), every layer library's links to the same
direction. Prints one line per breach and exits 1; exits 0 when everything keeps to the table.

usage: check_layers.py SRC_DIR [LAYER_LINKS]"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def read_table(path):
    """{folder: [entry...]} and the set of (folder, entry) marked "~", a way back up."""
    table, back = {}, set()
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split('#', 1)[0].split()
        if not words:
            continue
        if words[0] in table:
            sys.exit(f'{path}:{number}: "{words[0]}" has a second line')
        table[words[0]] = [w.lstrip('~') for w in words[1:]]
        back |= {(words[0], w[1:]) for w in words[1:] if w.startswith('~')}
    return table, back


def under(path, entry):
    return path == entry or path.startswith(entry + '/')


def folder_of(relative, table):
    """The table folder a file or header path belongs to: the longest matching entry."""
    matches = [f for f in table if under(relative, f)]
    return max(matches, key=len) if matches else None


def check_includes(src, table):
    breaches = []
    for file in sorted(src.rglob('*')):
        if file.suffix not in ('.h', '.cpp'):
            continue
        relative = file.relative_to(src).as_posix()
        folder = folder_of(relative, table)
        for number, line in enumerate(file.read_text(errors='replace').splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            if '/' not in header:
                if kind == '"' and (file.parent / header).exists():
                    continue   # beside the file, in its own folder
                if kind == '<':
                    continue   # a standard or system header
            if not (src / header.split('/')[0]).is_dir() or '..' in header.split('/'):
                if kind == '<':
                    continue   # a system header with a path (<gtest/gtest.h>, <GLES3/gl3.h>)
                breaches.append(f'src/{relative}:{number}: #include "{header}" is no header of src/')
                continue
            if folder is None:
                breaches.append(f'src/{relative}:{number}: its folder has no line in src/layers.txt')
                continue
            if under(header, folder) or any(under(header, entry) for entry in table[folder]):
                continue
            breaches.append(f'src/{relative}:{number}: {folder}/ may not include "{header}" '
                            f'(src/layers.txt: {folder} uses {" ".join(table[folder]) or "nothing"})')
    return breaches


def named_folders(entry, table):
    """The table folders an entry reaches: its own folder, or every folder below it."""
    inside = [f for f in table if under(f, entry)]
    return inside or [f for f in [folder_of(entry, table)] if f]


def check_table(table, back, owner):
    """The uses form no ring, except through entries marked "~" (a way back up inside one
    library: the game's own parts reach into each other); every entry names something."""
    breaches = []
    graph = {f: set() for f in table}
    for folder, entries in table.items():
        for entry in entries:
            reached = named_folders(entry, table)
            if not reached:
                breaches.append(f'src/layers.txt: {folder} uses "{entry}", which is in no folder of the table')
            if (folder, entry) in back:
                if owner and any(owner.get(r.split('/')[0], owner.get(r)) != owner.get(folder.split('/')[0], owner.get(folder))
                                 for r in reached):
                    breaches.append(f'src/layers.txt: {folder} reaches back up to "{entry}" across libraries')
                continue
            graph[folder] |= {r for r in reached if r != folder}
    state = {}

    def visit(folder, path):
        state[folder] = 'open'
        for used in sorted(graph[folder]):
            if state.get(used) == 'open':
                ring = path[path.index(used):] + [used]
                breaches.append(f'src/layers.txt: a ring of uses {" -> ".join(ring)} (mark the way back up with "~")')
            elif used not in state:
                visit(used, path + [used])
        state[folder] = 'done'

    for folder in sorted(graph):
        if folder not in state:
            visit(folder, [folder])
    return breaches


def read_links(links_path):
    layers = {}
    for line in links_path.read_text().splitlines():
        if line.strip():
            name, folders, links = (part.split() for part in line.split('|'))
            layers[name[0]] = (folders, links)
    return layers


def check_links(src, layers, table):
    """layer_links.txt: one line per library, "name | folder... | linked library...". A link is
    against the table when none of the library's folders may use any folder of the linked one."""
    breaches = []
    owner = {}
    for name, (folders, _) in layers.items():
        for folder in folders:
            if folder in owner:
                breaches.append(f'{folder}/ is compiled by both {owner[folder]} and {name}')
            owner[folder] = name
    source_folders = {f.parent.relative_to(src).as_posix() for f in src.rglob('*') if f.suffix in ('.h', '.cpp')}
    for folder in sorted(source_folders | set(table)):
        if folder_of(folder, {f: [] for f in owner}) is None:
            breaches.append(f'{folder}/ belongs to no layer library')
    for name, (folders, links) in layers.items():
        for used in links:
            if used not in layers:
                continue   # a system or test library
            theirs = layers[used][0]
            mine = [f for f in table if any(under(f, folder) for folder in folders)]
            if not any(under(entry, t) or under(t, entry) for f in mine for entry in table[f] for t in theirs):
                breaches.append(f'library {name} links {used}, which src/layers.txt lets none of '
                                f'{" ".join(f + "/" for f in folders)} use')
    return breaches


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    src = Path(sys.argv[1])
    table, back = read_table(src / 'layers.txt')
    layers = read_links(Path(sys.argv[2])) if len(sys.argv) == 3 else {}
    owner = {folder: name for name, (folders, _) in layers.items() for folder in folders}
    breaches = check_table(table, back, owner) + check_includes(src, table)
    if layers:
        breaches += check_links(src, layers, table)
    for breach in breaches:
        print(breach)
    if breaches:
        print(f'{len(breaches)} against the layers in src/layers.txt')
        return 1
    print('every include and link keeps to src/layers.txt')
    return 0


if __name__ == '__main__':
    sys.exit(main())
