#!/usr/bin/env bash
# Writes the golden replay, tests/data/golden-stage.rep: map 2 (a fight stage, with its boss),
# seed 7, steered by the human-like finger of bench/human_touch.py (seed 7), recorded as the
# second stage of a run begun on map 1, so that it carries state across its INIT. Prints its
# stage hash: put that in tests/app/ReplayRunTest.cpp (kGoldenStageHash). Run it again, with a
# new replay version, whenever the simulation's results change on purpose.
#   tests/data/make_golden_replay.sh [GAME_BINARY]
set -eu
top="$(cd "$(dirname "$0")/../.." && pwd)"
game="${1:-$top/build/spearsquad}"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
python3 "$top/bench/human_touch.py" 7 7200 > "$script"
"$game" --headless --seed 7 --map-index 1 --record-stage 2 --input "$script" \
  --record "$top/tests/data/golden-stage.rep" | grep 'stage hash'
