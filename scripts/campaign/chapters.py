#!/usr/bin/env python3
"""Writes the campaign's chapter documents from the stage plans below.

Each chapter is a map-data document with a "Notes" sheet (what the stages teach, the theme,
the star thresholds), "Sheet2" (its first stage) and "Sheet3" (its second). A stage plan is
a course length and a list of beats; a beat places words at a distance and in lanes -2..+2.

usage: chapters.py OUT_DIR
"""
import json, os, sys

E1, E2, ALLY, BORDER = "敵1", "敵2", "味方", "border"

def ally(d, lane): return [(d, lane, ALLY)]
def enemy(d, lane, kind=E1): return [(d, lane, kind)]
def stack(d, lane, kind, n): return [(d + i, lane, kind) for i in range(n)]
def row(d, lanes, kind): return [(d, l, kind) for l in lanes]
def kerbs(d0, d1, lanes=(-2, 2), step=2): return [(d, l, BORDER) for d in range(d0, d1 + 1, step) for l in lanes]
def start_kerbs(): return kerbs(2, 8)

def allies(ds, lanes=(1, -1, 2, -2, 0)):
    out = []
    for i, d in enumerate(ds): out += ally(d, lanes[i % len(lanes)])
    return out

def sheet(name, length, beats):
    grid = {}
    for d, lane, word in beats:
        assert 0 <= d <= length and -2 <= lane <= 2, (name, d, lane, word)
        assert (d, lane) not in grid, (name, d, lane, word, grid[(d, lane)])
        grid[(d, lane)] = word
    rows = ["d,-2,-1,0,+1,+2"]
    for d in range(length, -1, -1):
        rows.append(",".join([str(d)] + [grid.get((d, l), "") for l in range(-2, 3)]))
    return {"name": name, "data": rows}

def chapter(title, theme, stars, a, b):
    notes = [f"Chapter: {title}", f"theme,{theme}",
             f"stars Sheet2,{stars[0][0]},{stars[0][1]},{stars[0][2]}",
             f"stars Sheet3,{stars[1][0]},{stars[1][1]},{stars[1][2]}",
             "Sheet2 and Sheet3 are this chapter's two stages; row 0 and column 0 are headers.",
             "Cells: 敵1 (enemy, 4 hit points), 敵2 (enemy, 6 hit points), 味方 (waiting ally), border (roadside kerb)."]
    return {"data_list": [{"name": "Notes", "data": notes}, sheet("Sheet2", *a), sheet("Sheet3", *b)]}

CHAPTERS = []   # filled by the plans below

def main():
    out = sys.argv[1]; os.makedirs(out, exist_ok=True)
    for i, ch in enumerate(CHAPTERS, 1):
        with open(os.path.join(out, f"chapter{i:02d}.json"), "w", encoding="utf-8") as f:
            json.dump(chapter(*ch), f, ensure_ascii=False, indent=0)
            f.write("\n")

if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
