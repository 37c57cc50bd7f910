#!/usr/bin/env bash
# Flashes as WCAG 2.3.1 counts them, from a frame-by-frame luminance recording (--luminance) of a
# whole stage with the built-in player in a real window under Xvfb, once with flashes on and once
# with flashes (and shake) off: at most three a second either way. The counter itself must find
# a five-a-second strobe first.
source "$(dirname "$0")/common.bash"
COUNT="$TOP/tests/window/flash_count.py"
python3 -c "
for f in range(60):
    v = 0.1 if (f // 3) % 2 == 0 else 0.6
    print(f, 2, 2, *(['%.3f' % v] * 4))" >"$OUT/strobe.txt"
if python3 "$COUNT" "$OUT/strobe.txt" >/dev/null; then
  echo "flash_window_test: the counter missed a strobe of five flashes a second"; exit 1
fi
printf '{"version":4,"generation":0,"map_index":0,"stage":1,"settings":{"haptics":true,"language":""}}\n' >"$OUT/on.json"
printf '{"version":4,"generation":0,"map_index":0,"stage":1,"settings":{"flashes":false,"shake":false,"haptics":true,"language":""},"settings_changed":{"flashes":1,"shake":1}}\n' >"$OUT/off.json"
for kind in on off; do
  if ! "${XVFB[@]}" "$BIN" --frames 1400 --seed 3 --autoplay --size 360x640 --save "$OUT/$kind.json" \
      --luminance "$OUT/luma_$kind.txt" >"$OUT/log" 2>&1; then
    echo "flash_window_test: the game failed with flashes $kind:"; cat "$OUT/log"; exit 1
  fi
  python3 "$COUNT" "$OUT/luma_$kind.txt" || status=1
done
[ "$status" -eq 0 ] && echo "flash_window_test: ok"
exit "$status"
