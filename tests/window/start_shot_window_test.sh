#!/usr/bin/env bash
# The start shot shows the squad's runner on an open road: no waiting ally stands between the
# start camera and the squad. Today's map data puts an ally on its pole just ahead of the first
# runner on both maps; while the banner shows, the right part of the view below the banner
# (where that ally stood) is road, not a dark body and pole.
source "$(dirname "$0")/common.bash"
MAP_DATA="$TOP/tests/window/fixture_maps.json"   # the map data the start shot was judged on

for map in 0 1; do
  "${XVFB[@]}" "$BIN" --seed 1 --autoplay --frames 40 --map-index "$map" --size 540x960 \
      --map-data "$MAP_DATA" --screenshot "$OUT/start_$map.png" >"$OUT/log" 2>&1 ||
    { echo "start_shot_window_test: the game failed on map $map:"; cat "$OUT/log"; status=1; }
done
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" <<'PY' || status=1
import sys
from png_check import read_png
bad = 0
for m in (0, 1):
    w, h, bpp, rows = read_png(f"{sys.argv[1]}/start_{m}.png")
    dark = total = 0
    for y in range(int(0.55 * h), int(0.8 * h)):
        r = rows[y]
        for x in range(int(0.65 * w), w):
            red, green, blue = r[x * bpp:x * bpp + 3]
            total += 1
            dark += 0.3 * red + 0.59 * green + 0.11 * blue < 120
    share = dark / total
    print(f"start_shot_window_test: map {m}: {share:.1%} dark pixels right of the runner")
    bad += share > 0.05
sys.exit(0 if bad == 0 else 1)
PY

if [ "$status" -eq 0 ]; then echo "start_shot_window_test: ok"; else echo "start_shot_window_test: FAILED"; fi
exit "$status"
