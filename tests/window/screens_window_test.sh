#!/usr/bin/env bash
# Screenshots each stage screen's preview (--scene screens:NAME) in a real window under Xvfb
# at two phone sizes, plus a screen wider than 9:16, and checks the pictures: not blank, the
# banner's ribbon colour where the banner sits, the hp bar below the (stand-in) notch, the
# 9:16 column on the wide screen. Headless runs check that each banner reports its end once.
source "$(dirname "$0")/common.bash"
FRAMES=40   # 1.33 s into the banners: every one is fully on screen

check() {   # NAME SIZE PNG
  PYTHONPATH="$TOP/tests/window" python3 - "$@" <<'PY'
import sys
from png_check import read_png   # the PNG reader of the render window test

name, size, path = sys.argv[1:4]
w, h, bpp, rows = read_png(path)
def px(x, y):
    x, y = int(x), int(y)
    return tuple(rows[y][x * bpp:x * bpp + 3])
fail = []
grid = {px(x * w / 16, y * h / 16) for x in range(16) for y in range(16)}
notch = h > 2 * w                               # the preview's stand-in safe area
safe_top = 0.045 * h if notch else 0.0
safe_bottom = 0.025 * h if notch else 0.0
centre_y = safe_top + (h - safe_top - safe_bottom) / 2
column = min(w, h * 9 / 16)                     # the area's width after the column fit
# Area units -> pixels: the canvas matches the width, and on wider screens the column fit
# scales the area once more to the 9:16 column.
s = w / 1080.0 * column / w
if name == "BLACK":
    if grid != {(0, 0, 0)}:
        fail.append(f"cover is not all black: {sorted(grid)[:4]}")
else:
    if len(grid) < 16:
        fail.append(f"looks blank: {len(grid)} colours on a 16x16 grid")
if name in ("READY_START", "FAILED", "COMPLETE"):
    # The ribbon's body below its centre line, left of the title: the banner sits 120 units
    # above the area's centre.
    y = centre_y - (120 - 90) * s
    ribbon = {"READY_START": lambda r, g, b: b > r + 80 and b > 150,
              "FAILED": lambda r, g, b: max(r, g, b) < 70,
              "COMPLETE": lambda r, g, b: b > g + 60 and r > g + 20}[name]
    for x in (w / 2 - 0.47 * column, w / 2 + 0.47 * column):
        if not ribbon(*px(x, y)):
            fail.append(f"ribbon colour missing at ({x:.0f}, {y:.0f}): {px(x, y)}")
    if column < w:   # outside the column the backdrop shows
        for x in (w / 2 - 0.56 * column, w / 2 + 0.56 * column):
            if ribbon(*px(x, y)):
                fail.append(f"ribbon reaches out of the 9:16 column at ({x:.0f}, {y:.0f})")
if name == "BOSS":
    # The frame hangs 28 units from the area's top left, 128 high, clear of the pause button;
    # the fill (0.65 of the bar here) is red, or gold while it still charges up.
    frame_left = w / 2 - 540 * s + 28 * s
    bar_y = safe_top + (28 + 64) * s
    fill, track = px(frame_left + 330 * s, bar_y), px(frame_left + 800 * s, bar_y)
    if not (fill[0] > 200 and fill[2] < 150 and fill[0] > fill[2] + 100):
        fail.append(f"bar fill missing: {fill}")
    if not (track[0] < 120 and track[0] > track[2]):
        fail.append(f"empty part of the bar not clipped: {track}")
    above = px(w / 2, safe_top + 20 * s)
    if not (above[2] > above[0] + 40):   # sky above the frame, even below a notch
        fail.append(f"bar frame is not below the safe area's top: {above}")
for f in fail:
    print(f"{path}: {f}")
print(f"{name} {size}: {len(grid)} grid colours, {'FAILED' if fail else 'ok'}")
sys.exit(1 if fail else 0)
PY
}

shoot() {   # NAME SIZE
  local png="$OUT/screens_$1_$2.png"
  if ! "${XVFB[@]}" "$BIN" --scene "screens:$1" --frames "$FRAMES" --size "$2" \
      --screenshot "$png" >"$OUT/log" 2>&1; then
    echo "screens_window_test: the game failed for $1 at $2:"; cat "$OUT/log"; status=1; return
  fi
  check "$1" "$2" "$png" || status=1
  [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$png" "$KEEP_SCREENSHOTS/"
  return 0
}

for name in READY_START FAILED COMPLETE BOSS BLACK; do
  for size in 540x960 1080x2340; do shoot "$name" "$size"; done
done
shoot COMPLETE 1200x900
shoot BOSS 1200x900

# Each banner reports its end exactly once after playing (and not again while it holds).
for name in READY_START FAILED COMPLETE; do
  "$BIN" --headless --scene "screens:$name" --frames 120 >"$OUT/run" 2>&1 || { cat "$OUT/run"; status=1; continue; }
  reports=$(grep -c "^screens: $name reported 'end'" "$OUT/run" || true)
  if [ "$reports" -ne 1 ]; then
    echo "screens_window_test: $name reported its end $reports times:"; cat "$OUT/run"; status=1
  fi
done

if [ "$status" -eq 0 ]; then echo "screens_window_test: ok"; else echo "screens_window_test: FAILED"; fi
exit "$status"
