#!/usr/bin/env bash
# Contrast of the actors under every campaign look, in a real window under Xvfb: the two enemy
# kinds, an ally and a squad member on the road (--scene models:lineup@N) against the road alone
# (models:lineup_road@N), measured by contrast_check.py in normal vision (= grayscale) and under
# simulated protanopia, deuteranopia and tritanopia: each actor at least 3:1 against the road,
# the enemy kinds at least 1.5:1 apart. KEEP_SCREENSHOTS=DIR keeps the pictures.
source "$(dirname "$0")/common.bash"
THEMES=(meadow autumn dusk snow night)
for i in "${!THEMES[@]}"; do
  for scene in lineup lineup_road; do
    if ! "${XVFB[@]}" "$BIN" --scene "models:$scene@$i" --frames 3 --size 540x960 \
        --screenshot "$OUT/${scene}_$i.png" >"$OUT/log" 2>&1; then
      echo "contrast_window_test: the game failed for $scene@$i:"; cat "$OUT/log"; exit 1
    fi
    [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$OUT/${scene}_$i.png" "$KEEP_SCREENSHOTS/${scene}_${THEMES[$i]}.png"
  done
  (cd "$TOP/tests/window" && python3 contrast_check.py "$OUT/lineup_$i.png" "$OUT/lineup_road_$i.png" "${THEMES[$i]}") || status=1
done
[ "$status" -eq 0 ] && echo "contrast_window_test: ok"
exit "$status"
