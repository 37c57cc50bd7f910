#!/usr/bin/env bash
# The desktop window's first frame under Xvfb, this build beside others, in turns: the time from
# starting the program to the first frame on screen with the game in it (the frames drawn black
# while the game loads do not count), seen from outside by bench/support/first_frame_watch.cpp, so any
# build is measured alike. Two ways to start: as a player does (frames paced at 30 a second)
# and with --frames (fixed time, nothing paced). RUNS of each (default 9), median and range;
# the load average beside. The save goes to a scratch folder.
#   bench/first_frame.sh [RUNS=9] [OTHER_BINARY...]   (default other: /work/ref657/build/spearsquad)
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-9}"
shift || true
BINARIES=("$TOP/build/spearsquad" "${@:-/work/ref657/build/spearsquad}")
for b in "${BINARIES[@]}"; do [ -x "$b" ] || { echo "first_frame.sh: no binary $b" >&2; exit 2; }; done
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
WATCH="$SCRATCH/first_frame_watch"
c++ -O2 -std=c++20 -o "$WATCH" "$TOP/bench/support/first_frame_watch.cpp" -lX11
mkdir -p "$SCRATCH/data"
export WATCH RUNS XDG_DATA_HOME="$SCRATCH/data"
xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  binaries=("$@")
  n=${#binaries[@]}
  med() { printf "%s\n" "$@" | sort -n | awk "{v[NR]=\$1} END {print v[int((NR+1)/2)] \" ms (\" v[1] \"-\" v[NR] \")\"}"; }
  for mode in play fixed; do
    extra=(); [ "$mode" = fixed ] && extra=(--frames 600)
    for b in "${binaries[@]}"; do "$WATCH" 540 960 "$b" --size 540x960 "${extra[@]}" >/dev/null || exit 1; done   # warm caches
    declare -A ms=()
    load0=$(cut -d" " -f1 /proc/loadavg)
    for ((i = 0; i < RUNS; ++i)); do
      for ((k = 0; k < n; ++k)); do
        j=$(( (k + i) % n ))   # each run starts with another build
        t=$("$WATCH" 540 960 "${binaries[$j]}" --size 540x960 "${extra[@]}") || exit 1
        ms[$j]+="$t "
      done
    done
    echo "first frame with the game ($mode), $RUNS runs each, interleaved, load $load0 .. $(cut -d" " -f1 /proc/loadavg)"
    for ((k = 0; k < n; ++k)); do
      # shellcheck disable=SC2086
      printf "  %-8s %s   %s\n" "$([ $k = 0 ] && echo this || echo other)" "$(med ${ms[$k]})" "${binaries[$k]}"
    done
  done
' first_frame "${BINARIES[@]}"
