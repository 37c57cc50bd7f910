#!/usr/bin/env bash
# The kerb runs on through map 1's bend: followed block by block up the screen on the left,
# no gap between two red blocks is much longer than the gaps beside it. Where pieces met at
# an angle, the kerb stopped, left about a block's length of road or grass, and started again
# offset (kerb_check.py finds that gap). BUILD=other/build runs it against another build.
source "$(dirname "$0")/common.bash"

frames_list=(600 640)
shoot kerb "--map-data $TOP/tests/data/mapdata-frozen.json --map-index 1 --size 540x960" "${frames_list[@]}"
PYTHONPATH="$TOP/tests/window" python3 - "$OUT" "${frames_list[@]}" <<'PY' || status=1
import sys
from kerb_check import kerb_gaps
out, frames = sys.argv[1], sys.argv[2:]
bad = 0
for f in frames:
    gaps, breaks = kerb_gaps(f"{out}/kerb_{f}.png", "L")
    # The kerb is found up to the bend and beyond it (at least six blocks), and unbroken.
    found = len(gaps) + 1
    print(f"kerb_gaps_window_test: frame {f}: {found} red blocks followed, gaps {gaps}, breaks at {breaks}")
    bad += found < 6 or len(breaks) > 0
sys.exit(0 if bad == 0 else 1)
PY

if [ "$status" -eq 0 ]; then echo "kerb_gaps_window_test: ok"; else echo "kerb_gaps_window_test: FAILED"; fi
exit "$status"
