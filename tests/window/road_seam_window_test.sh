#!/usr/bin/env bash
# Where the road turns and crests most sharply, the seams between road pieces stay closed: the
# lower part of the view (road, kerbs and verges, below the horizon) shows no pixel of the
# bare sky colour. Seed 7's built-in player passes two such seams at these frames.
source "$(dirname "$0")/common.bash"

for frames in 402 460; do
  "${XVFB[@]}" "$BIN" --seed 7 --autoplay --frames "$frames" --size 540x960 \
      --screenshot "$OUT/road_$frames.png" >"$OUT/log" 2>&1 ||
    { echo "road_seam_window_test: the game failed at frame $frames:"; cat "$OUT/log"; status=1; }
done
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" <<'PY' || status=1
import sys
from collections import Counter
from png_check import read_png
out = sys.argv[1]
bad = 0
for frames in (402, 460):
    w, h, bpp, rows = read_png(f"{out}/road_{frames}.png")
    px = lambda x, y: bytes(rows[y][x * bpp:x * bpp + 3])
    # The bare sky: the commonest colour of the top rows, above the fog and the HUD's bar.
    sky = Counter(px(x, y) for y in range(0, 4) for x in range(w)).most_common(1)[0][0]
    holes = sum(1 for y in range(int(0.3 * h), h) for x in range(w) if px(x, y) == sky)
    print(f"road_seam_window_test: frame {frames}: {holes} sky pixels below the horizon (sky {tuple(sky)})")
    bad += holes
sys.exit(0 if bad == 0 else 1)
PY

if [ "$status" -eq 0 ]; then echo "road_seam_window_test: ok"; else echo "road_seam_window_test: FAILED"; fi
exit "$status"
