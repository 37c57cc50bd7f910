#!/usr/bin/env bash
# Road pieces meet edge to edge where the course turns and crests: no joint draws a line
# across the road, its kerbs or the grass. Where pieces met at an angle, a kerb stopped short
# and started again offset, and the joint showed as a one-pixel line (lighter or darker than
# the rows above and below it: the background through a crack, or a step where one piece's
# edge stood above the other's). Map 1 of the frozen maps passes such joints at these frames.
source "$(dirname "$0")/common.bash"

frames_list=(232 240 400 640 720)
shoot road "--map-data $TOP/tests/data/mapdata-frozen.json --map-index 1 --size 540x960" "${frames_list[@]}"
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" "${frames_list[@]}" <<'PY' || status=1
import sys
from png_check import read_png
out, frames = sys.argv[1], sys.argv[2:]
# A joint line: a pixel whose brightness stands out (by at least 5 of 765) from both the row
# above and the row below, which agree with each other, in a run of at least 6 such pixels
# along its row. Between the top bar and the steering hint. A few short runs are allowed
# (the horizon's edge, a figure's outline).
LIMIT = 20
bad = 0
for f in frames:
    w, h, bpp, rows = read_png(f"{out}/road_{f}.png")
    lum = [[sum(r[x * bpp:x * bpp + 3]) for x in range(w)] for r in rows]
    count = 0
    for y in range(int(0.2 * h), int(0.86 * h)):
        run = 0
        for x in range(w + 1):
            hit = False
            if x < w:
                a, b, c = lum[y - 1][x], lum[y][x], lum[y + 1][x]
                hit = abs(a - c) <= 3 and ((b - a >= 5 and b - c >= 5) or (a - b >= 5 and c - b >= 5))
            if hit:
                run += 1
            else:
                if run >= 6:
                    count += run
                run = 0
    print(f"road_joints_window_test: frame {f}: {count} pixels of joint lines (at most {LIMIT})")
    bad += count > LIMIT
sys.exit(0 if bad == 0 else 1)
PY

if [ "$status" -eq 0 ]; then echo "road_joints_window_test: ok"; else echo "road_joints_window_test: FAILED"; fi
exit "$status"
