#!/usr/bin/env bash
# The desktop window's first frame under Xvfb, this build beside another, in turns: the wall
# time of `--frames 1` (start, window, GL context, the scene, one frame drawn and swapped, exit),
# RUNS of each (default 9), median and range; the load average beside.
#   bench/first_frame.sh [OTHER_BINARY=/work/ref657/build/spearsquad] [RUNS=9]
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MINE="$TOP/build/spearsquad"
OTHER="${1:-/work/ref657/build/spearsquad}"
RUNS="${2:-9}"
for b in "$MINE" "$OTHER"; do [ -x "$b" ] || { echo "first_frame.sh: no binary $b" >&2; exit 2; }; done
export MINE OTHER RUNS
xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  ms() { local t0 t1; t0=$(date +%s%N); "$1" --frames 1 --size 540x960 >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
  ms "$MINE" >/dev/null; ms "$OTHER" >/dev/null   # warm the disk cache and the driver
  a=(); b=()
  for ((i = 0; i < RUNS; ++i)); do
    if ((i % 2)); then b+=("$(ms "$OTHER")"); a+=("$(ms "$MINE")"); else a+=("$(ms "$MINE")"); b+=("$(ms "$OTHER")"); fi
  done
  med() { printf "%s\n" "$@" | sort -n | awk "{v[NR]=\$1} END {print v[int((NR+1)/2)] \" ms (\" v[1] \"-\" v[NR] \")\"}"; }
  echo "first frame (--frames 1 wall time), $RUNS runs each, interleaved, load $(cut -d" " -f1 /proc/loadavg)"
  echo "this build: $(med "${a[@]}")"
  echo "other:      $(med "${b[@]}")   $OTHER"
'
