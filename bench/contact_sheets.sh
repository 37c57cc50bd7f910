#!/usr/bin/env bash
# Contact sheets, another build beside this one: the same frames of the same runs (today's map
# file by default, so that new maps hide nothing), each sheet one run at one window size, a row
# per frame, the other build on the left and this one on the right.
#   bench/contact_sheets.sh [OTHER_BINARY=/work/ref/build/spearsquad] [OUT_DIR=sheets]
# SIZES (default "960x540 2340x1080": landscape windows) and MAP_DATA may be set.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$TOP/scripts/common.sh"
ensure_packages xvfb xauth imagemagick fonts-dejavu-core
MINE="$TOP/build/spearsquad"
OTHER="${1:-/work/ref/build/spearsquad}"
OUT="${2:-$TOP/sheets}"
SIZES="${SIZES:-960x540 2340x1080}"
MAP_DATA="${MAP_DATA:-$TOP/tests/data/mapdata-frozen.json}"
for b in "$MINE" "$OTHER"; do [ -x "$b" ] || { echo "contact_sheets.sh: no binary $b" >&2; exit 2; }; done
mkdir -p "$OUT"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | the run's options | frames
runs=(
  "start_map0|--map-index 0 --seed 3|8 30 60"
  "start_map1|--map-index 1 --seed 3|8 30 60"
  "bend_map1|--map-index 1 --seed 3|400 640 720"
  "boss_fall|--map-index 0 --seed 3 --autoplay|1194 1210 1230 1250 1270 1285"
)
for size in $SIZES; do
  width="${size%x*}"
  for run in "${runs[@]}"; do
    IFS='|' read -r name options frames <<<"$run"
    cells=()
    for f in $frames; do
      for side in other mine; do
        bin="$OTHER"; [ "$side" = mine ] && bin="$MINE"
        shot="$work/${name}_${size}_${f}_$side.png"
        # shellcheck disable=SC2086   # the run's options are words
        xvfb-run -a -s "-screen 0 2400x2400x24" "$bin" --map-data "$MAP_DATA" $options --frames "$f" \
          --size "$size" --screenshot "$shot" >"$work/log" 2>&1 ||
          { echo "contact_sheets.sh: $side failed at $name frame $f:"; cat "$work/log"; exit 1; }
        cells+=(-label "$side $f" "$shot")
      done
    done
    # Cells at most 960 px wide, so that the big window's sheet stays a viewable size.
    cell=$(( width > 960 ? 960 : width ))
    montage "${cells[@]}" -tile 2x -geometry "${cell}x+4+4" -font DejaVu-Sans -pointsize 20 "$OUT/${name}_$size.png"
    echo "contact_sheets.sh: $OUT/${name}_$size.png"
  done
done
