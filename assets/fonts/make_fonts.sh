#!/usr/bin/env bash
# Rebuilds the packaged fonts from Debian's (fonts-dejavu-core, fonts-vlgothic), each cut down to
# the characters the game shows (shown_text.py: printable ASCII and the sources' string
# literals), so that the browser download stays small. Run it after adding text to the game;
# the font coverage test fails until then.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SRC="$HERE/../../src"
LATIN_SRC=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
JA_SRC=/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf
for f in "$LATIN_SRC" "$JA_SRC"; do
  [ -f "$f" ] || { echo "make_fonts: missing $f (apt-get install fonts-dejavu-core fonts-vlgothic)" >&2; exit 1; }
done
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
python3 "$HERE/shown_text.py" "$SRC" >"$TMP/all.txt"
# The Latin face is tried first, so the Japanese one needs only what lies beyond Latin-1.
python3 "$HERE/shown_text.py" "$SRC" --non-latin >"$TMP/japanese.txt"
python3 "$HERE/subset_ttf.py" "$LATIN_SRC" "$HERE/Latin.ttf" "$TMP/all.txt"
python3 "$HERE/subset_ttf.py" "$JA_SRC" "$HERE/Japanese.ttf" "$TMP/japanese.txt"
