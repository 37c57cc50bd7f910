#!/usr/bin/env bash
# Behind the start line, where the start plaza meets the first road piece, the ground is one
# even surface: across the right half of the view each row between the checkered line and the
# gate's beam has one road colour (two level grounds overlapping there stripe it).
source "$(dirname "$0")/common.bash"

"${XVFB[@]}" "$BIN" --seed 1 --autoplay --frames 70 --size 1080x1920 \
    --map-data "$TOP/tests/window/fixture_maps.json" --screenshot "$OUT/line.png" >"$OUT/log" 2>&1 ||
  { echo "start_line_window_test: the game failed:"; cat "$OUT/log"; status=1; }
PYTHONPATH="$TOP/tests/window" python3 - "$OUT/line.png" <<'PY' || status=1
import sys
from png_check import read_png
w, h, bpp, rows = read_png(sys.argv[1])
px = lambda x, y: rows[y][x * bpp:x * bpp + 3]
striped = sum(1 for y in range(int(0.724 * h), int(0.797 * h))
              if max(abs(a - b) for a, b in zip(px(int(0.574 * w), y), px(int(0.926 * w), y))) > 3)
print(f"start_line_window_test: {striped} rows behind the start line with two ground colours")
sys.exit(0 if striped == 0 else 1)
PY

if [ "$status" -eq 0 ]; then echo "start_line_window_test: ok"; else echo "start_line_window_test: FAILED"; fi
exit "$status"
