#!/usr/bin/env bash
# ./run on a built tree prints nothing of its own: standard output holds the game's lines
# alone, standard error nothing; build progress, when there is some, goes to standard error
# only, and an up-to-date build shows none.
set -euo pipefail
TOP="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
fail() { echo "run_output_test: $*" >&2; exit 1; }
# The load lines carry the time of day.
same_lines() { sed -E 's#[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9:]{8}#TIME#' "$1"; }

"$TOP/run" --headless --frames 10 >"$tmp/out.txt" 2>"$tmp/err.txt"
"$TOP/build/spearsquad" --headless --frames 10 >"$tmp/game.txt"
[ -s "$tmp/game.txt" ] || fail "the game printed nothing"
diff <(same_lines "$tmp/game.txt") <(same_lines "$tmp/out.txt") >&2 || fail "./run's standard output is not the game's alone"
[ ! -s "$tmp/err.txt" ] || { cat "$tmp/err.txt" >&2; fail "./run printed on standard error with nothing to build"; }

# The progress filter on make's lines: work shows (on standard error), up-to-date targets do not.
source "$TOP/scripts/common.sh"
quiet_build "x" printf '[ 10%%] Building CXX object a.o\n[ 60%%] Linking CXX executable x\n[100%%] Built target x\n' \
  >"$tmp/build_out.txt" 2>"$tmp/build_err.txt"
[ ! -s "$tmp/build_out.txt" ] || fail "build progress on standard output: $(cat "$tmp/build_out.txt")"
grep -q "building x: 10%" "$tmp/build_err.txt" || fail "no build progress on standard error"
quiet_build "x" printf '[ 50%%] Built target lib\n[100%%] Built target x\n' >"$tmp/build_out.txt" 2>"$tmp/build_err.txt"
[ ! -s "$tmp/build_out.txt" ] && [ ! -s "$tmp/build_err.txt" ] || fail "progress shown for an up-to-date build"
echo "run_output_test: passed"
