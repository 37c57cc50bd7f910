#!/usr/bin/env bash
# Same seed, same run: compares a build's traces with an older binary's, byte for byte.
#   bench/same_traces.sh OLD_BINARY [NEW_BINARY]   (NEW_BINARY defaults to build/spearsquad)
# Both play the frozen map data: maps 0 and 1, idle and with a steering script, 3000 frames
# of seed 3 with their traces; the built-in player's run hashes for seeds 3 and 7 on both maps;
# and the balance report of 20 seeds. Prints each check and exits 1 on the first difference.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
old="${1:-}"
new="${2:-$top/build/spearsquad}"
for bin in "$old" "$new"; do
  [ -x "$bin" ] || { echo "same_traces.sh: no game binary at '$bin' (usage: bench/same_traces.sh OLD_BINARY [NEW_BINARY])" >&2; exit 2; }
done
maps="$top/tests/data/mapdata-frozen.json"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Press at the start line's frame, then slide left and right across the screen in turns.
{
  echo "0 0 270 700"
  for ((f = 60; f < 3000; f += 45)); do
    x=$(( (f / 45) % 4 < 2 ? 120 : 420 ))
    echo "$f 1 $x 700"
  done
} >"$work/steer.txt"

fail() { echo "DIFFERENT: $*"; exit 1; }
run() {   # run BINARY OUT ARGS...: standard output apart, the run's last line kept
  local bin="$1" out="$2"
  shift 2
  "$bin" --headless --map-data "$maps" "$@" 2>/dev/null | tail -n 1 >"$out"
}

for map in 0 1; do
  for input in idle steer; do
    extra=()
    [ "$input" = steer ] && extra=(--input "$work/steer.txt")
    for side in old new; do
      bin="$old"
      [ "$side" = new ] && bin="$new"
      run "$bin" "$work/$side.summary" --frames 3000 --seed 3 --map-index "$map" "${extra[@]}" --trace "$work/$side.trace"
    done
    cmp -s "$work/old.trace" "$work/new.trace" || fail "trace map $map $input"
    echo "same trace: map $map, $input, $(wc -l <"$work/new.trace") steps, $(sha256sum <"$work/new.trace" | cut -c1-16)"
  done
  for seed in 3 7; do
    for side in old new; do
      bin="$old"
      [ "$side" = new ] && bin="$new"
      run "$bin" "$work/$side.summary" --frames 3000 --seed "$seed" --map-index "$map" --autoplay
    done
    a="$(grep -o 'run [0-9a-f]*' "$work/old.summary")"
    b="$(grep -o 'run [0-9a-f]*' "$work/new.summary")"
    [ -n "$a" ] && [ "$a" = "$b" ] || fail "built-in player map $map seed $seed: $a / $b"
    echo "same built-in player run: map $map, seed $seed, $b"
  done
done

if [ -z "${SKIP_BALANCE:-}" ]; then
  # Its wall time apart, which moves with the machine's load.
  "$old" --balance 20 --map-data "$maps" 2>/dev/null | sed -E 's/ in [0-9.]+ s$//' >"$work/old.balance"
  "$new" --balance 20 --map-data "$maps" 2>/dev/null | sed -E 's/ in [0-9.]+ s$//' >"$work/new.balance"
  cmp -s "$work/old.balance" "$work/new.balance" || { diff "$work/old.balance" "$work/new.balance" | head -20; fail "balance report"; }
  echo "same balance report: $(wc -l <"$work/new.balance") lines"
fi
echo "all the same"
