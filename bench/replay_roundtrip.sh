#!/usr/bin/env bash
# Records whole stages with --record and plays each back with --replay in a fresh process:
# SEEDS seeds (default 20) on two stages (map 2 as a run's first stage, and the second stage of
# a run begun on map 4, which carries the first one's state across its INIT), each with the
# built-in player and with a human-like finger (bench/human_touch.py). Prints every pair whose
# stage hashes differ, whether each stage reached its boss, and the replays' sizes and links.
#   bench/replay_roundtrip.sh [GAME_BINARY [SEEDS]]
set -u
top="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$top/build/spearsquad}"
seeds="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sizes=()
links=()
human_sizes=()
fails=0
no_boss=0
for seed in $(seq 1 "$seeds"); do
  python3 "$top/bench/human_touch.py" "$seed" 7200 > "$work/human.txt"
  for stage in first second; do
    if [ "$stage" = first ]; then where=(--map-index 2); else where=(--map-index 4 --record-stage 2); fi
    for input in autoplay human; do
      if [ "$input" = autoplay ]; then steer=(--autoplay); else steer=(--input "$work/human.txt"); fi
      rec="$("$game" --headless --seed "$seed" "${where[@]}" "${steer[@]}" --record "$work/r.rep" \
               --trace "$work/t.jsonl" 2>&1 | grep 'recorded')"
      played="$("$game" --headless --replay "$work/r.rep" 2>&1 | grep 'stage hash')"
      a="$(sed -n 's/.*stage hash \([0-9a-f]*\).*/\1/p' <<<"$rec")"
      b="$(sed -n 's/.*stage hash \([0-9a-f]*\).*/\1/p' <<<"$played")"
      bytes="$(sed -n 's/.*: \([0-9]*\) bytes.*/\1/p' <<<"$rec")"
      link="$(sed -n 's/.*a link of \([0-9]*\) characters.*/\1/p' <<<"$rec")"
      grep -q '"phase":"BOSS_BATTLE"' "$work/t.jsonl" || { no_boss=$((no_boss + 1)); echo "no boss: seed $seed $stage $input"; }
      if [ -z "$a" ] || [ "$a" != "$b" ]; then
        fails=$((fails + 1))
        echo "DIFFERS: seed $seed, $stage stage, $input: recorded ${a:-none}, replayed ${b:-none}"
      fi
      sizes+=("$bytes")
      links+=("$link")
      [ "$input" = human ] && human_sizes+=("$bytes")
    done
  done
done
stats() { sort -n | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; print "median " m ", largest " v[NR] " (of " NR ")"}'; }
echo "pairs: $(( ${#sizes[@]} )), stage hashes differing: $fails, stages without the boss: $no_boss"
echo "replay bytes, all: $(printf '%s\n' "${sizes[@]}" | stats)"
echo "replay bytes, human-like finger: $(printf '%s\n' "${human_sizes[@]}" | stats)"
echo "link characters: $(printf '%s\n' "${links[@]}" | stats)"
[ "$fails" -eq 0 ]
