#!/usr/bin/env bash
# The distant mountains stand whole on the horizon of a tall phone: no peak is cut by the top
# edge of the screen (its top rows, left of the pause button, hold no mountain or snow colour),
# and the range is still there in the sky above the road.
source "$(dirname "$0")/common.bash"
MAP_DATA="$TOP/tests/window/fixture_maps.json"

for map in 0 1; do
  "${XVFB[@]}" "$BIN" --seed 1 --autoplay --frames 300 --map-index "$map" --size 1080x2340 \
      --map-data "$MAP_DATA" --screenshot "$OUT/mountains_$map.png" >"$OUT/log" 2>&1 ||
    { echo "mountains_window_test: the game failed on map $map:"; cat "$OUT/log"; status=1; }
done
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" <<'PY' || status=1
import sys
from png_check import read_png

def mountain(rgb):
    r, g, b = rgb
    body = b - r > 45 and r < 150 and b > 150 and g < 190
    snow = r > 225 and g > 235 and b > 245
    return body or snow

bad = 0
for m in (0, 1):
    w, h, bpp, rows = read_png(f"{sys.argv[1]}/mountains_{m}.png")
    px = lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])
    cut = sum(mountain(px(x, y)) for y in range(0, 6) for x in range(int(0.8 * w)))
    seen = sum(mountain(px(x, y)) for y in range(int(0.05 * h), int(0.3 * h), 2) for x in range(0, w, 2))
    print(f"mountains_window_test: map {m}: {cut} mountain pixels on the top edge, {seen} in the sky")
    bad += cut > 0 or seen < 500
sys.exit(0 if bad == 0 else 1)
PY

if [ "$status" -eq 0 ]; then echo "mountains_window_test: ok"; else echo "mountains_window_test: FAILED"; fi
exit "$status"
