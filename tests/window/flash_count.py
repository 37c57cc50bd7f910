#!/usr/bin/env python3
"""Counts flashes as WCAG 2.3.1 does in a luminance recording (`--luminance FILE`: a line a
frame, `FRAME COLUMNS ROWS` then each cell's relative luminance, top row first).

A cell makes a transition when its luminance has moved 0.1 or more (a tenth of the maximum)
away from its last extreme in the opposite direction, the darker of the two below 0.8. A frame
in which cells making transitions one way cover a quarter of the screen or more is a transition
of the screen; a flash is a pair of opposing transitions. Prints the most flashes within any
second (30 frames) and where; exits 1 when that is more than three.

usage: flash_count.py LUMINANCE.txt [FRAMES_PER_SECOND]
"""
import sys

DELTA, DARK_LIMIT, AREA = 0.1, 0.8, 0.25


def transitions(path):
    """(frame, direction) of every screen transition."""
    extreme, direction = None, None
    found = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            frame, cols, rows = int(parts[0]), int(parts[1]), int(parts[2])
            cells = [float(v) for v in parts[3:3 + cols * rows]]
            if extreme is None:
                extreme, direction = list(cells), [0] * len(cells)
                continue
            up = down = 0
            for i, v in enumerate(cells):
                e, d = extreme[i], direction[i]
                if d > 0 and v >= e or d < 0 and v <= e:
                    extreme[i] = v   # still going the same way: a further extreme
                    continue
                if abs(v - e) < DELTA or min(v, e) >= DARK_LIMIT:
                    continue
                if v > e:
                    up += 1
                else:
                    down += 1
                direction[i] = 1 if v > e else -1
                extreme[i] = v
            for count, sign in ((up, 1), (down, -1)):
                if count >= AREA * len(cells):
                    found.append((frame, sign))
    return found


def main():
    path = sys.argv[1]
    fps = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    found = transitions(path)
    # Opposing pairs within each second: a run of same-way transitions counts as one.
    worst, worst_at = 0, None
    for start, _ in found or [(0, 0)]:
        window = [d for f, d in found if start <= f < start + fps]
        changes = sum(1 for a, b in zip(window, window[1:]) if a != b) + (1 if window else 0)
        flashes = changes // 2
        if flashes > worst:
            worst, worst_at = flashes, start
    print(f"{path}: {len(found)} screen transitions, at most {worst} flashes in a second"
          + (f" (from frame {worst_at})" if worst_at is not None else ""))
    sys.exit(1 if worst > 3 else 0)


if __name__ == "__main__":
    main()
