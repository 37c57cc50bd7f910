#!/usr/bin/env bash
# Screenshots the render test scene in a real window under Xvfb at two phone sizes and checks
# the pictures; also checks that a missing display is a one-line error, not a crash.
source "$(dirname "$0")/common.bash"

for size in 540x960 1080x2340; do
  png="$OUT/render_$size.png"
  if ! "${XVFB[@]}" "$BIN" --scene render_test --frames 4 --size "$size" \
      --screenshot "$png" >"$OUT/log" 2>&1; then
    echo "render_window_test: the game failed at $size:"; cat "$OUT/log"; status=1; continue
  fi
  python3 "$TOP/tests/window/png_check.py" "$png" || status=1
  [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$png" "$KEEP_SCREENSHOTS/"
done

# The fog opens on the first step of frame 21: frame 20 still shows the thick fog, frame 21
# the thin one; the far row of primitives (a band a third down the screen) must change then.
for f in 19 20 21; do
  "${XVFB[@]}" "$BIN" --scene render_test --frames "$f" --size 540x960 \
      --screenshot "$OUT/fog_$f.png" >"$OUT/log" 2>&1 || { cat "$OUT/log"; status=1; }
done
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" <<'PY' || status=1
import sys
from png_check import read_png
out = sys.argv[1]
def band(path):
    w, h, bpp, rows = read_png(path)
    return [v for y in range(int(0.30 * h), int(0.38 * h)) for v in rows[y][int(0.25 * w) * bpp:int(0.75 * w) * bpp]]
b19, b20, b21 = (band(f"{out}/fog_{f}.png") for f in (19, 20, 21))
still = sum(abs(a - b) for a, b in zip(b19, b20)) / len(b19)
opened = sum(abs(a - b) for a, b in zip(b20, b21)) / len(b20)
print(f"render_window_test: fog band change 19->20 {still:.2f}, 20->21 {opened:.2f}")
sys.exit(0 if still < 0.5 and opened > 2.0 else 1)
PY

# No display: one line on stderr and a non-zero exit.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" --scene render_test --frames 1 >/dev/null 2>"$OUT/err"
code=$?
set -e
lines=$(wc -l <"$OUT/err")
if [ "$code" -eq 0 ] || [ "$lines" -ne 1 ]; then
  echo "render_window_test: without a display expected one error line and a failure, got exit $code:"
  cat "$OUT/err"; status=1
else
  echo "render_window_test: no display -> $(cat "$OUT/err")"
fi

if [ "$status" -eq 0 ]; then echo "render_window_test: ok"; else echo "render_window_test: FAILED"; fi
exit "$status"
