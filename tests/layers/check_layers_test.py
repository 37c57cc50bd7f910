#!/usr/bin/env python3
"""The layer check itself: on a small tree it reports each kind of breach, once, and passes
what keeps to the table (a check that passed everything would hide every breach)."""
import subprocess
import sys
import tempfile
from pathlib import Path

CHECK = Path(__file__).with_name('check_layers.py')

TABLE = '''
low
other
mid        low other/One.h
high       mid low
'''
LINKS = '''low | low |
mid | mid other | low
high | high | mid low
'''
# file -> (content, the breaches it must give)
CASES = {
    'low/Base.h': ('#include <vector>\n#include "low/Base.h"\n', []),
    'mid/Fine.cpp': ('#include "mid/Fine.h"\n#include "low/Base.h"\n#include "other/One.h"\n', []),
    'mid/Fine.h': ('// #include "high/Top.h" in a comment is no include\n', []),
    'mid/Beside.cpp': ('#include "Fine.h"\n', []),
    'high/Top.h': ('#include "mid/Fine.h"\n', []),
    'other/One.h': ('', []),
    'other/Two.h': ('', []),
    'low/Up.cpp': ('#include "mid/Fine.h"\n', ['src/low/Up.cpp:1: low/ may not include "mid/Fine.h"']),
    'low/Angled.cpp': ('#include <high/Top.h>\n', ['src/low/Angled.cpp:1: low/ may not include "high/Top.h"']),
    'mid/OtherHeader.cpp': ('#include "other/Two.h"\n', ['src/mid/OtherHeader.cpp:1: mid/ may not include "other/Two.h"']),
    'mid/Around.cpp': ('  # include "../high/Top.h"\n', ['src/mid/Around.cpp:1: #include "../high/Top.h" is no header of src/']),
    'stray/New.cpp': ('#include "low/Base.h"\n', ['src/stray/New.cpp:1: its folder has no line in src/layers.txt',
                                                   'stray/ belongs to no layer library']),
}


def run(tree, links, table=TABLE):
    (tree / 'src' / 'layers.txt').write_text(table)
    (tree / 'links.txt').write_text(links)
    result = subprocess.run([sys.executable, str(CHECK), str(tree / 'src'), str(tree / 'links.txt')],
                            capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        tree = Path(temp)
        (tree / 'src').mkdir()
        (tree / 'src' / 'layers.txt').write_text(TABLE)
        for name, (content, _) in CASES.items():
            (tree / 'src' / name).parent.mkdir(parents=True, exist_ok=True)
            (tree / 'src' / name).write_text(content)

        code, lines = run(tree, LINKS)
        wanted = [b for _, breaches in CASES.values() for b in breaches]
        for breach in wanted:
            if sum(line.startswith(breach) for line in lines) != 1:
                failures.append(f'expected once: {breach}')
        for line in lines[:-1]:
            if not any(line.startswith(b) for b in wanted):
                failures.append(f'unexpected: {line}')
        if code != 1:
            failures.append(f'exit code {code} on breaches, expected 1')

        code, lines = run(tree, LINKS + 'low2 | | high\n')
        if not any(l.startswith('library low links') or l.startswith('library low2 links high') for l in lines):
            failures.append('an upward link went unreported')
        code, lines = run(tree, LINKS.replace('mid | mid other', 'mid | mid'))
        if not any(l.startswith('other/ belongs to no layer library') for l in lines):
            failures.append('a folder outside every library went unreported')

        # The table itself: a ring of uses, a way back up across libraries, an entry naming nothing.
        table_cases = [
            (TABLE.replace('low\n', 'low        mid/Fine.h\n', 1), 'src/layers.txt: a ring of uses low -> mid -> low'),
            (TABLE.replace('low\n', 'low        ~high/Top.h\n', 1), 'src/layers.txt: low reaches back up to "high/Top.h" across libraries'),
            (TABLE.replace('high       mid low', 'high       mid low gone'), 'src/layers.txt: high uses "gone", which is in no folder'),
        ]
        for table, breach in table_cases:
            code, lines = run(tree, LINKS, table)
            if not any(line.startswith(breach) for line in lines):
                failures.append(f'unreported: {breach}')
        code, lines = run(tree, 'low | low |\nmid | mid other high | low\n',
                          TABLE.replace('mid        low', 'mid        ~high/Top.h low'))
        if any('across libraries' in line or 'ring' in line for line in lines):
            failures.append(f'a way back up inside one library was refused: {lines}')

        for name in [n for n, (_, b) in CASES.items() if b]:
            (tree / 'src' / name).unlink()
        code, lines = run(tree, LINKS)
        if code != 0:
            failures.append(f'a tree that keeps to its table failed: {lines}')
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
