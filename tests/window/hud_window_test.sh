#!/usr/bin/env bash
# The head-up signs in a real window under Xvfb, on the reference maps (tests/data): a beaten
# enemy shows no "0" disc while it falls towards the camera (stage 2 frame 136), while a live
# enemy's disc still shows (frame 232); in the boss battle (stage 1 frame 1150) the squad's
# blue count badge stands over the fighters and the pause button stays in its corner, level
# with the boss's bar. KEEP_SCREENSHOTS=DIR keeps the pictures.
source "$(dirname "$0")/common.bash"
MAP_DATA="$TOP/tests/data/mapdata-frozen.json"

check() {   # PNG CASE
  PYTHONPATH="$TOP/tests/window" python3 - "$@" <<'PY'
import sys
from png_check import read_png

path, case = sys.argv[1:3]
w, h, bpp, rows = read_png(path)
def count(box, test):   # pixels of a colour inside a box of the 540 x 960 screen
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(*rows[y][x * bpp:x * bpp + 3]))
disc = lambda r, g, b: 135 <= r <= 170 and 50 <= g <= 78 and 60 <= b <= 90     # an enemy's dark red disc
badge = lambda r, g, b: r <= 50 and 75 <= g <= 110 and 215 <= b <= 240         # the squad's blue badge
fail = []
if case == "beaten":
    n = count((240, 420, 330, 500), disc)
    if n > 50:
        fail.append(f"a disc over the beaten enemy ({n} pixels)")
elif case == "live":
    n = count((200, 380, 340, 520), disc)
    if n < 300:
        fail.append(f"the live enemy's disc is missing ({n} pixels)")
elif case == "battle":
    n = count((120, 400, 420, 720), badge)
    if n < 600:
        fail.append(f"no squad badge over the fighters ({n} pixels)")
    for x in (478, 498):   # the pause sign's two bars, where they stand while the stage runs
        r, g, b = rows[51][x * bpp:x * bpp + 3]
        if min(r, g, b) < 200:
            fail.append(f"the pause sign is not in its corner at x {x}: {(r, g, b)}")
for f in fail:
    print(f"{path}: {f}")
print(f"hud {case}: {'FAILED' if fail else 'ok'}")
sys.exit(1 if fail else 0)
PY
}

shoot() {   # CASE FRAMES MAP_INDEX (run in the background: fails by its exit status)
  local png="$OUT/hud_$1.png" ok=0
  if ! "${XVFB[@]}" "$BIN" --map-data "$MAP_DATA" --map-index "$3" --frames "$2" --size 540x960 --lang en \
      --audio none --screenshot "$png" >"$OUT/log_$1" 2>&1; then
    echo "hud_window_test: the game failed for $1:"; cat "$OUT/log_$1"; return 1
  fi
  check "$png" "$1" || ok=1
  [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$png" "$KEEP_SCREENSHOTS/"
  return "$ok"
}

shoot beaten 136 1 &
shoot live 232 1 &
shoot battle 1150 0 &
for job in $(jobs -p); do wait "$job" || status=1; done

if [ "$status" -eq 0 ]; then echo "hud_window_test: ok"; else echo "hud_window_test: FAILED"; fi
exit "$status"
