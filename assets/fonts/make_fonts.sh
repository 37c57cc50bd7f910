#!/usr/bin/env bash
# Rebuilds the packaged fonts from Debian's (fonts-dejavu-core, fonts-mplus), each cut down to
# the characters the game shows (shown_text.py: printable ASCII and the sources' string
# literals) by fonttools' subsetter, so that the browser download stays small. Run it after
# adding text to the game; the font coverage test fails until then.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/../../scripts/common.sh"
ensure_packages "${FONT_PACKAGES[@]}"
SRC="$TOP/src"
LATIN_SRC=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# A bold Japanese face to stand beside the bold Latin one.
JA_SRC=/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
python3 "$HERE/shown_text.py" "$SRC" >"$TMP/all.txt"
# The Latin face is tried first, so the Japanese one needs only what lies beyond Latin-1.
python3 "$HERE/shown_text.py" "$SRC" --non-latin >"$TMP/japanese.txt"
# What the game's reader draws with: outlines, metrics and the character map. No hinting (the
# glyphs are drawn unhinted), no layout tables (no kerning), no glyph names; the names that
# carry the fonts' copyright and version stay, and .notdef keeps its box.
subset() {
  pyftsubset "$1" --text-file="$3" --output-file="$2" --no-hinting --layout-features= \
    --drop-tables+=GSUB,GPOS,GDEF,kern,gasp,hdmx,VDMX,LTSH,vhea,vmtx,DSIG,FFTM --no-glyph-names --notdef-outline
  echo "make_fonts: $(basename "$2"): $(stat -c %s "$2") bytes"
}
subset "$LATIN_SRC" "$HERE/Latin.ttf" "$TMP/all.txt"
subset "$JA_SRC" "$TMP/Japanese.otf" "$TMP/japanese.txt"
# Its cubic outlines become quadratic ones (Debian's python3 has fonttools).
"$HERE/to_quadratic.py" "$TMP/Japanese.otf" "$HERE/Japanese.ttf"
echo "make_fonts: Japanese.ttf: $(stat -c %s "$HERE/Japanese.ttf") bytes (quadratic outlines)"
