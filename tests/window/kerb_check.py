"""Follows a road's red-and-white kerb up a screenshot and finds where it breaks.

The kerb's red blocks are the pixels redder than their row's typical pixel (far away the fog
takes most of their colour). From the lowest block at the screen's edge the kerb is followed
upwards block by block (the next one overlapping it sideways, within a short reach). Between
two red blocks lies one white block: a gap between them much longer than the gaps on either
side (perspective changes gaps gradually) is a break, where the kerb stopped and started again.

usage: kerb_check.py FILE.png L|R   prints the gaps and the breaks
"""
import sys

from png_check import read_png


def red_blocks(rows, bpp, x0, x1, y0, y1):
    red = set()
    for y in range(y0, y1):
        row = rows[y]
        rg = sorted(row[x * bpp] - row[x * bpp + 1] for x in range(x0, x1))[(x1 - x0) // 2]
        rb = sorted(row[x * bpp] - row[x * bpp + 2] for x in range(x0, x1))[(x1 - x0) // 2]
        for x in range(x0, x1):
            r, g, b = row[x * bpp], row[x * bpp + 1], row[x * bpp + 2]
            if r - g - rg >= 14 and r - b - rb >= 10:
                red.add((x, y))
    seen, blocks = set(), []
    for p in red:
        if p in seen:
            continue
        stack, pts = [p], []
        seen.add(p)
        while stack:
            q = stack.pop()
            pts.append(q)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (q[0] + dx, q[1] + dy)
                if n in red and n not in seen:
                    seen.add(n)
                    stack.append(n)
        if len(pts) >= 3:
            xs = [a for a, _ in pts]
            ys = [b for _, b in pts]
            blocks.append((min(xs), max(xs), min(ys), max(ys)))
    return blocks


def kerb_gaps(path, side):
    """The vertical gaps between the kerb's red blocks on the `side` (L or R) of the screen,
    from the bottom up, and the indices of the breaks among them."""
    w, h, bpp, rows = read_png(path)
    x0, x1 = (0, int(0.42 * w)) if side == "L" else (int(0.58 * w), w)
    blocks = red_blocks(rows, bpp, x0, x1, int(0.1 * h), int(0.85 * h))
    edge = [b for b in blocks if (b[0] <= 2 if side == "L" else b[1] >= w - 3)]
    if not edge:
        return [], []
    cur = max(edge, key=lambda b: b[3])
    gaps = []
    while True:
        m = max(8, 0.6 * (cur[1] - cur[0]))
        above = [b for b in blocks if b[3] < cur[3] and b[2] < cur[2] and b[1] >= cur[0] - m and b[0] <= cur[1] + m
                 and cur[2] - b[3] <= 0.06 * h]
        if not above:
            break
        nxt = max(above, key=lambda b: b[3])
        gaps.append(max(0, cur[2] - nxt[3] - 1))
        cur = nxt
    breaks = [i for i, g in enumerate(gaps)
              if g >= 12 and g > 2.2 * max(gaps[i - 1] if i > 0 else 0, gaps[i + 1] if i + 1 < len(gaps) else 0)]
    return gaps, breaks


if __name__ == "__main__":
    gaps, breaks = kerb_gaps(sys.argv[1], sys.argv[2])
    print(f"gaps {gaps} breaks {breaks}")
