#!/usr/bin/env bash
# What only a window run shows about writing files: --screenshot onto /dev/full and into a
# folder that fills up is one line and exit 1 with no picture left, and a player's run with
# neither XDG_DATA_HOME nor HOME usable says in one line that its progress is not kept.
source "$(dirname "$0")/common.bash"

shot() {   # NAME LIMIT_KB TARGET
  local name="$1" limit="$2" target="$3"
  rm -rf "$OUT/shots" && mkdir -p "$OUT/shots"
  local rc=0
  "${XVFB[@]}" sh -c "[ $limit -gt 0 ] && { ulimit -f $limit; trap '' XFSZ; }; exec \"$BIN\" --frames 3 --audio none --screenshot \"$target\"" \
    >"$OUT/log" 2>"$OUT/err" || rc=$?
  local lines; lines="$(grep -c . "$OUT/err" || true)"
  if [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "^spearsquad: cannot write screenshot $target: " "$OUT/err"; then
    echo "saves_window_test: screenshot $name: exit $rc, want 1 and one line:"; cat "$OUT/err"; status=1
  fi
  if [ -n "$(ls -A "$OUT/shots")" ]; then
    echo "saves_window_test: screenshot $name left $(ls -A "$OUT/shots")"; status=1
  fi
}
shot "onto /dev/full" 0 /dev/full
shot "into a full folder" 8 "$OUT/shots/s.png"

# A real-time run has no end of its own: it is stopped after a few seconds.
rc=0
env -u HOME XDG_DATA_HOME=relative timeout -s INT 6 "${XVFB[@]}" "$BIN" --audio none >"$OUT/log" 2>&1 || rc=$?
said="$(grep -c "progress is not kept" "$OUT/log" || true)"
if [ "$said" -ne 1 ]; then
  echo "saves_window_test: without a data folder the game said \"progress is not kept\" $said times:"; cat "$OUT/log"; status=1
fi
[ "$status" -eq 0 ] && echo "saves_window_test: ok"
exit "$status"
