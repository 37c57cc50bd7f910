#!/usr/bin/env bash
# A desktop window never shows the rotate hint (that is for a phone held sideways): a landscape
# window plays undimmed, without the phone's blue screen in the middle column, as a portrait
# one does.
source "$(dirname "$0")/common.bash"

for size in 1200x700 540x960; do
  "${XVFB[@]}" "$BIN" --frames 90 --size "$size" --screenshot "$OUT/hint_$size.png" >"$OUT/log" 2>&1 ||
    { echo "hints_window_test: the game failed at $size:"; cat "$OUT/log"; status=1; }
done
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" <<'PY' || status=1
import sys
from png_check import read_png
out = sys.argv[1]
def probe(path):
    w, h, bpp, rows = read_png(path)
    px = lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])
    # The phone's screen, undimmed above the veil: its blue over a good part of the middle
    # column (the squad's count badge is blue too, but small).
    column = [px(w // 2, y) for y in range(int(0.2 * h), int(0.6 * h), 2)]
    blue = sum(abs(r - 26) < 30 and abs(g - 89) < 30 and abs(b - 230) < 30 for (r, g, b) in column) > 0.3 * len(column)
    corners = [px(x, y) for x in (10, w - 10) for y in (int(0.3 * h), h - 10)]
    dim = max(max(c) for c in corners) < 110
    return blue, dim
land = probe(f"{out}/hint_1200x700.png")
port = probe(f"{out}/hint_540x960.png")
print(f"hints_window_test: landscape blue phone, dimmed {land}; portrait {port} (neither wanted)")
sys.exit(0 if land == (False, False) and not port[1] else 1)
PY

if [ "$status" -eq 0 ]; then echo "hints_window_test: ok"; else echo "hints_window_test: FAILED"; fi
exit "$status"
