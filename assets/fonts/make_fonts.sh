#!/usr/bin/env bash
# Rebuilds the packaged font subsets from Debian's fonts (fonts-dejavu-core, fonts-vlgothic,
# python3-fonttools): Latin from DejaVu Sans Bold, Japanese from VL PGothic, each cut down to
# what the game shows so that the browser build stays small.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
LATIN_SRC=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
JA_SRC=/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf
for f in "$LATIN_SRC" "$JA_SRC"; do
  [ -f "$f" ] || { echo "make_fonts: missing $f (apt-get install fonts-dejavu-core fonts-vlgothic)" >&2; exit 1; }
done
# pyftsubset comes with the fonttools package; python3-fonttools alone has the module.
if command -v pyftsubset >/dev/null; then SUBSET=(pyftsubset)
elif /usr/bin/python3 -c 'import fontTools.subset' 2>/dev/null; then SUBSET=(/usr/bin/python3 -m fontTools.subset)
else echo "make_fonts: fontTools missing (apt-get install python3-fonttools)" >&2; exit 1; fi

COMMON="--layout-features= --no-hinting --desubroutinize --drop-tables+=GSUB,GPOS,GDEF,kern,DSIG --name-IDs=0,1,2,3,4,5,6"
# ASCII, Latin-1, the euro sign and typographic quotes and dashes.
LATIN="U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2026,U+20AC"
# shellcheck disable=SC2086
"${SUBSET[@]}" "$LATIN_SRC" --unicodes="$LATIN" $COMMON --output-file="$HERE/Latin.ttf"

TEXT="$(grep -v '^#' "$HERE/japanese_chars.txt" | tr -d '\n')"
# Kana (hiragana, katakana), CJK punctuation, full-width forms, digits, plus the listed kanji.
KANA="U+3000-303F,U+3041-3096,U+3099-309F,U+30A0-30FF,U+FF01-FF5E,U+0030-0039"
# shellcheck disable=SC2086
"${SUBSET[@]}" "$JA_SRC" --unicodes="$KANA" --text="$TEXT" $COMMON --output-file="$HERE/Japanese.ttf"
ls -l "$HERE"/*.ttf
