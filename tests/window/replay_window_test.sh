#!/usr/bin/env bash
# A stage played in a real window in real time (no --frames: the steps come from the clock's
# accumulator, however the frames fall) with a human-like finger, recorded with --record, gives
# the same stage hash when its replay is played headless; the replay shown in a window draws
# the stage and keeps no progress. KEEP_SCREENSHOTS=DIR keeps the picture.
source "$(dirname "$0")/common.bash"

python3 "$TOP/bench/human_touch.py" 3 7200 > "$OUT/finger.txt"
mkdir -p "$OUT/played" "$OUT/replayed"

# The window plays on after the stage: once the replay is written, the run is ended.
XDG_DATA_HOME="$OUT/played" "${XVFB[@]}" sh -c 'echo $$ > "$0"; exec "$@"' "$OUT/game.pid" "$BIN" --map-index 1 \
  --seed 3 --mute --input "$OUT/finger.txt" --record "$OUT/stage.rep" > "$OUT/played.txt" 2>&1 &
runner=$!
for _ in $(seq 1 240); do
  grep -q 'stage hash' "$OUT/played.txt" && break
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.5
done
[ -s "$OUT/game.pid" ] && kill -TERM "$(cat "$OUT/game.pid")" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
recorded="$(sed -n 's/.*stage hash \([0-9a-f]\{16\}\).*/\1/p' "$OUT/played.txt")"
if [ -z "$recorded" ]; then
  echo "replay window: the window run recorded no stage:"; cat "$OUT/played.txt"; exit 1
fi
grep 'recorded' "$OUT/played.txt"

# Steps of the window's frames as recorded: evidence that the clock, not a fixed 2, drove them.
"$BIN" --headless --replay "$OUT/stage.rep" > "$OUT/replayed.txt" 2>&1 || status=1
replayed="$(sed -n 's/.*stage hash \([0-9a-f]\{16\}\).*/\1/p' "$OUT/replayed.txt")"
if [ "$replayed" = "$recorded" ]; then
  echo "replay window: real-time window and headless replay agree: stage hash $recorded"
else
  echo "replay window: FAILED: the window recorded $recorded, its replay headless gives ${replayed:-nothing}"
  cat "$OUT/replayed.txt"; status=1
fi

# Shown in a window (its first 300 frames, at the replay's pace): it draws, it saves nothing.
XDG_DATA_HOME="$OUT/replayed" "${XVFB[@]}" "$BIN" --replay "$OUT/stage.rep" --mute --frames 300 \
  --screenshot "$OUT/replay.png" > "$OUT/shown.txt" 2>&1 || { cat "$OUT/shown.txt"; status=1; }
PYTHONPATH="$TOP/tests/window" python3 - "$OUT/replay.png" <<'PY' || status=1
import sys
from png_check import read_png
w, h, bpp, rows = read_png(sys.argv[1])
colours = {tuple(rows[y][x * bpp:x * bpp + 3]) for y in range(0, h, 16) for x in range(0, w, 16)}
ok = (w, h) == (540, 960) and len(colours) > 50
print(f"replay window: shown in a window {w}x{h}, {len(colours)} colours: {'ok' if ok else 'FAILED'}")
sys.exit(0 if ok else 1)
PY
if [ -n "$(ls -A "$OUT/replayed")" ]; then
  echo "replay window: FAILED: showing a replay wrote $(cd "$OUT/replayed" && find . -type f)"; status=1
fi
[ -n "${KEEP_SCREENSHOTS:-}" ] && mkdir -p "$KEEP_SCREENSHOTS" && cp "$OUT/replay.png" "$KEEP_SCREENSHOTS/"
exit $status
