#!/usr/bin/env bash
# The mix's key figures, measured on rendered WAVs by scripts/sound_report.py: a won stage with
# and without its music and a stage lost on the road and at the boss stay under -1 dBFS true
# peak and within 2 LU of -16 LUFS (with the music); the effects alone keep at least 60 % of
# their energy between 300 Hz and 8 kHz; in the sound check scene a cue at 10 % of the screen's
# width is at least 6 dB louder on the left and one at 90 % on the right, and the road music
# repeats no sooner than every 30 s.
set -euo pipefail
TOP="$(cd "$(dirname "$0")/../.." && pwd)"
source "$TOP/scripts/common.sh"
ensure_packages "${SOUND_TOOL_PACKAGES[@]}"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "sound_figures_test: $*" >&2; exit 1; }
GAME="$TOP/build/spearsquad"
MAP="$TOP/tests/data/mapdata-frozen.json"
report() { /usr/bin/python3 "$TOP/scripts/sound_report.py" --json "$@"; }
# check JSON EXPRESSION WHAT: EXPRESSION over the report's fields (a Python expression on `r`).
check() {
  /usr/bin/python3 -c 'import json,sys; r=json.loads(sys.argv[1]); sys.exit(0 if eval(sys.argv[2]) else 1)' "$1" "$2" ||
    fail "$3: $2 fails on $1"
}

"$GAME" --headless --autoplay --seed 1 --map-data "$MAP" --frames 1342 --audio "wave:$tmp/win.wav" >/dev/null &
"$GAME" --headless --autoplay --seed 1 --map-data "$MAP" --frames 1342 --no-music --audio "wave:$tmp/win_fx.wav" >/dev/null &
"$GAME" --headless --seed 3 --map-index 1 --map-data "$MAP" --frames 1692 --audio "wave:$tmp/loss.wav" >/dev/null &
"$GAME" --headless --frames 2700 --scene sound_check --audio "wave:$tmp/check.wav" >/dev/null &
wait

for stage in win loss; do
  r="$(report "$tmp/$stage.wav")"
  check "$r" 'r["true_peak_dbfs"] <= -1.0' "$stage stage peak"
  check "$r" 'abs(r["lufs_integrated"] + 16) <= 2' "$stage stage loudness"
  check "$r" 'r["lr_correlation"] < 0.97' "$stage stage is placed in stereo"
done
r="$(report "$tmp/win_fx.wav")"
check "$r" 'r["band_300_8000_share"] >= 0.6' "effects' band"
check "$r" 'r["true_peak_dbfs"] <= -1.0' "effects' peak"
r="$(report "$tmp/check.wav" --to 6.4 --placed 0.5,1.0,1.5,2.0,2.5,3.0)"
check "$r" 'all(v >= 6 for k, v in r["placed_lr_db"].items() if k in ("0.5", "1.5", "2.5"))' "cues at 10 %"
check "$r" 'all(v <= -6 for k, v in r["placed_lr_db"].items() if k in ("1.0", "2.0", "3.0"))' "cues at 90 %"
r="$(report "$tmp/check.wav" --from 22.5 --loop)"
check "$r" 'r["loop_seconds"] is not None and r["loop_seconds"][0] >= 30' "road music loop"
echo "sound_figures_test: passed"
