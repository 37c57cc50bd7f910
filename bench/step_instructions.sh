#!/usr/bin/env bash
# Instructions of the fullest stage's logic steps, counted by callgrind (repeatable, unlike
# times on a loaded machine): bench_stage's 600 measured steps of BM_FullestStageStep, the
# step alone (Scene::FixedStep called from the benchmark's loop, the warm-up and the sound apart).
# Then, for the spearsquad beside each bench_stage, a whole headless stage as one process
# (start-up and exit included): the built-in player, seed 1, map 0 of the frozen map data,
# 1343 frames (that stage's length).
#   bench/step_instructions.sh [BENCH_STAGE ...]   (default build/bench_stage)
# Prints one count a binary, and each one's ratio to the first. Keeps the profiles with
# KEEP=DIR (callgrind.N.out there, for callgrind_annotate).
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages valgrind
top="$TOP"
[ $# -gt 0 ] || set -- "$top/build/bench_stage"
for bin in "$@"; do
  [ -x "$bin" ] || { echo "step_instructions.sh: no bench_stage at '$bin'" >&2; exit 2; }
done
work="${KEEP:-$(mktemp -d)}"
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
grouped() { echo "$1" | sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta'; }

first=""
i=0
for bin in "$@"; do
  i=$((i + 1))
  bin="$(realpath "$bin")"
  out="$work/callgrind.$i.out"
  # From the benchmark's own folder, so that it finds its assets as it does when run by hand.
  (cd "$(dirname "$bin")" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$bin" --benchmark_filter=BM_FullestStageStep >/dev/null 2>"$work/valgrind.$i.log") ||
    { cat "$work/valgrind.$i.log" >&2; exit 1; }
  # The caller tree: FixedStep's block lists its callers with their inclusive counts.
  count="$(callgrind_annotate --inclusive=yes --tree=caller "$out" 2>/dev/null | awk '
    /^ *[0-9,]+ .*< .*(BM_FullestStageStep|MeasuredStep)/ { line = $1; gsub(",", "", line); sum_pending += line; next }
    /\*  .*engine::Scene::FixedStep\(\)/ { total += sum_pending }
    /^$/ { sum_pending = 0 }
    END { printf "%d\n", total }')"
  [ "$count" -gt 0 ] || { echo "$bin: no measured steps found" >&2; exit 1; }
  [ -n "$first" ] || first="$count"
  ratio="$(awk -v a="$count" -v b="$first" 'BEGIN { printf "%.4f", a / b }')"
  printf '%s: %s instructions in the measured steps (%s x the first)\n' "$bin" "$(grouped "$count")" "$ratio"
done

first=""
i=0
for bin in "$@"; do
  i=$((i + 1))
  game="$(dirname "$(realpath "$bin")")/spearsquad"
  [ -x "$game" ] || continue
  valgrind --tool=callgrind --callgrind-out-file="$work/stage.$i.out" "$game" --headless --autoplay --seed 1 \
    --frames 1343 --map-data "$top/tests/data/mapdata-frozen.json" >/dev/null 2>"$work/stage.$i.log" ||
    { cat "$work/stage.$i.log" >&2; exit 1; }
  count="$(sed -nE 's/^==[0-9]+== Collected : ([0-9]+)$/\1/p' "$work/stage.$i.log")"
  [ -n "$first" ] || first="$count"
  ratio="$(awk -v a="$count" -v b="$first" 'BEGIN { printf "%.4f", a / b }')"
  printf '%s: %s instructions in a whole headless stage (%s x the first)\n' "$game" "$(grouped "$count")" "$ratio"
done
