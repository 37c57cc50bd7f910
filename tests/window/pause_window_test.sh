#!/usr/bin/env bash
# The pause screen in a real window under Xvfb: a scripted tap on the pause button in the top
# right corner opens it, in English and in Japanese, on a 9:16 and on a tall phone screen.
# The pictures are checked where the parts sit: the pause sign while playing, the green
# Resume button and the highlighted language while paused; and a window that loses the
# focus in real time shows the pause screen too. KEEP_SCREENSHOTS=DIR keeps them.
source "$(dirname "$0")/common.bash"
FRAMES=100

check() {   # PNG SIZE STATE(play|en|ja)
  PYTHONPATH="$TOP/tests/window" python3 - "$@" <<'PY'
import sys
from png_check import read_png

path, size, state = sys.argv[1:4]
w, h, bpp, rows = read_png(path)
def px(ux, uy):   # reference units from the top left -> the pixel's colour
    x, y = int(ux * s), int(uy * s)
    return tuple(rows[y][x * bpp:x * bpp + 3])
s = w / 1080.0                      # the canvas matches the width (screens 9:16 or taller)
mid = h / s / 2                     # the area's centre line in units
fail = []
if state == "play":
    for x in (957, 997):            # the two bars of the pause sign
        r, g, b = px(x, 103)
        if min(r, g, b) < 200:
            fail.append(f"pause sign bar missing at {x}: {(r, g, b)}")
else:
    # Colours are sampled near the buttons' left ends, clear of their centred labels. The
    # main page is 1395 units high, centred; its buttons 150 high.
    top = mid - 697.5
    r, g, b = px(230, top + 275)
    if not (g > r + 60 and g > b + 40):
        fail.append(f"green Resume button missing: {(r, g, b)}")
    chosen = {"en": 570, "ja": 210}[state]
    other = {"en": 210, "ja": 570}[state]
    r, g, b = px(chosen, top + 1280)
    if not (r > 200 and 100 < g < 190 and b < 90):
        fail.append(f"chosen language button not highlighted: {(r, g, b)}")
    r, g, b = px(other, top + 1280)
    if r > 200 and b < 90:
        fail.append(f"the other language button is highlighted too: {(r, g, b)}")
    r, g, b = px(997, 103)
    if min(r, g, b) >= 200:
        fail.append("the pause sign still shows while paused")
for f in fail:
    print(f"{path}: {f}")
print(f"pause {state} {size}: {'FAILED' if fail else 'ok'}")
sys.exit(1 if fail else 0)
PY
}

shoot() {   # STATE SIZE
  local state="$1" size="$2" w lang
  w="${size%x*}"
  lang="$state"; [ "$state" = play ] && lang=en
  local png="$OUT/pause_${state}_${size}.png"
  # Tap the pause button's centre (reference 977, 103) at frame 60; play screens stay untouched.
  if [ "$state" != play ]; then
    local x=$((977 * w / 1080)) y=$((103 * w / 1080))
    printf '60 1 %d %d\n62 0 %d %d\n' "$x" "$y" "$x" "$y" >"$OUT/tap"
  else
    : >"$OUT/tap"
  fi
  if ! "${XVFB[@]}" "$BIN" --frames "$FRAMES" --size "$size" --lang "$lang" --input "$OUT/tap" \
      --screenshot "$png" >"$OUT/log" 2>&1; then
    echo "pause_window_test: the game failed for $state at $size:"; cat "$OUT/log"; status=1; return 0
  fi
  check "$png" "$size" "$state" || status=1
  [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$png" "$KEEP_SCREENSHOTS/"
  return 0
}

for size in 540x960 1080x2340; do
  for state in play en ja; do shoot "$state" "$size"; done
done

# In real time a window that loses the focus pauses by itself (runs with --frames do not).
png="$OUT/pause_focus.png"
if "${XVFB[@]}" bash -c '"$1" --size 540x960 --lang en --screenshot "$2" & game=$!
    python3 "$3" 4 || kill "$game"; wait "$game"' _ "$BIN" "$png" "$TOP/tests/window/focus_loss.py" >"$OUT/log" 2>&1 &&
    [ -f "$png" ]; then
  check "$png" 540x960 en || status=1
  [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$png" "$KEEP_SCREENSHOTS/"
else
  echo "pause_window_test: the focus loss run failed:"; cat "$OUT/log"; status=1
fi

if [ "$status" -eq 0 ]; then echo "pause_window_test: ok"; else echo "pause_window_test: FAILED"; fi
exit "$status"
