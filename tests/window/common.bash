# Shared by the window tests (sourced, not run: ./test runs only tests/window/*.sh).
# Sets TOP, BIN (the game binary of $BUILD or build/), OUT (a temporary folder removed at
# exit), status=0, and XVFB: the command prefix for a real window under a virtual display.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BIN="${BUILD:-$TOP/build}/spearsquad"
[ -x "$BIN" ] || { echo "$(basename "$0" .sh): no game binary at $BIN (build first)" >&2; exit 1; }
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
status=0
XVFB=(xvfb-run -a -s "-screen 0 1280x2400x24")

# shoot PREFIX "OPTIONS" FRAME...: a screenshot of the run with OPTIONS (words) at each FRAME,
# into $OUT/PREFIX_FRAME.png; a run that fails is shown and sets status=1.
shoot() {
  local prefix="$1" options="$2" f
  shift 2
  for f in "$@"; do
    # shellcheck disable=SC2086   # the options are words
    "${XVFB[@]}" "$BIN" $options --frames "$f" --screenshot "$OUT/${prefix}_$f.png" >"$OUT/log" 2>&1 ||
      { echo "$(basename "$0" .sh): the game failed at frame $f:"; cat "$OUT/log"; status=1; }
  done
}
