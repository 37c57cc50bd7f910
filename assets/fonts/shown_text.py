#!/usr/bin/env python3
"""Prints every character the game can show: printable ASCII (numbers and names are made at run
time) and every character of the string literals in the sources (comments skipped).

    shown_text.py SRC_DIR [--non-latin]    --non-latin: only characters above U+00FF
"""
import pathlib
import sys

ASCII = "".join(chr(c) for c in range(0x20, 0x7F))


def literals(text):
    """The contents of the "..." literals of C++ source text, comments and '...' skipped."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j, chars = i + 1, []
            while j < n and text[j] != '"':
                if text[j] == "\\":
                    j += 1
                chars.append(text[j])
                j += 1
            out.append("".join(chars))
            i = j + 1
        else:
            i += 1
    return out


def shown(src_dir):
    chars = set(ASCII)
    for path in sorted(pathlib.Path(src_dir).rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for text in literals(path.read_text(encoding="utf-8")):
                chars.update(text)
    return "".join(sorted(c for c in chars if c.isprintable() or c == "\u3000"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__.strip().splitlines()[3].strip())
    text = shown(sys.argv[1])
    if "--non-latin" in sys.argv[2:]:
        text = "".join(c for c in text if ord(c) > 0xFF)
    print(text)
