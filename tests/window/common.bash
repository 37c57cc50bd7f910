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
