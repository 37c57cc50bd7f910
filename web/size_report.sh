#!/usr/bin/env bash
# Download size of the browser build as the server sends it: every file of the site, each as
# its precompressed .gz (what a gzip-only browser gets; brotli is smaller still) or as it is
# where there is none (images). The page's files must stay under 250 KB (250,000 bytes); the
# icons, fetched only for installing, are counted apart.
#   web/size_report.sh [SITE_DIR]        default build-web/site
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SITE="${1:-$TOP/build-web/site}"
LIMIT=250000
[ -f "$SITE/spearsquad.wasm" ] || { echo "size_report.sh: no site in $SITE (run web/build.sh)" >&2; exit 1; }
page=0
icons=0
printf '%-32s %10s %10s %10s\n' file bytes gzip brotli
while IFS= read -r rel; do
  f="$SITE/$rel"
  raw=$(stat -c %s "$f")
  gz=$raw
  br=$raw
  # A site without precompressed files (an older build) is measured as gzip -9 would send it.
  if [ -f "$f.gz" ]; then gz=$(stat -c %s "$f.gz"); elif [[ "$rel" != *.png ]]; then gz=$(gzip -9 -c "$f" | wc -c); fi
  [ -f "$f.br" ] && br=$(stat -c %s "$f.br")
  case "$rel" in icons/*) icons=$((icons + gz)) ;; *) page=$((page + gz)) ;; esac
  printf '%-32s %10d %10d %10d\n' "$rel" "$raw" "$gz" "$br"
done < <(cd "$SITE" && find . -type f ! -name '*.gz' ! -name '*.br' | sed 's|^\./||' | sort)
printf '%-32s %10s %10d  (limit %d)\n' 'page total' '' "$page" "$LIMIT"
printf '%-32s %10s %10d\n' 'icons (for installing)' '' "$icons"
if [ "$page" -ge "$LIMIT" ]; then
  echo "size_report.sh: the browser build is too big: $page bytes gzip >= $LIMIT" >&2
  exit 1
fi
