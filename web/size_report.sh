#!/usr/bin/env bash
# Download size of the browser build as the server sends it: every file of the site, each as its
# precompressed .br (what a phone's browser gets over https) or as it is where there is none
# (images); the .gz a gzip-only browser gets is printed beside. The page's files must stay under
# 250,000 bytes brotli; the files only installing uses (the manifest's icons and screenshots) are
# counted apart.
#   web/size_report.sh [SITE_DIR]        default build-web/site
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SITE="${1:-$TOP/build-web/site}"
LIMIT=250000
[ -f "$SITE/spearsquad.wasm" ] || { echo "size_report.sh: no site in $SITE (run web/build.sh)" >&2; exit 1; }
mapfile -t install_only < <(node "$TOP/web/finish_site.mjs" --install-only "$SITE")
is_install_only() {
  local f
  for f in "${install_only[@]}"; do [ "$f" = "$1" ] && return 0; done
  return 1
}
# A site without precompressed files (an older build) is measured as the best settings would send it.
compressed_size() {   # FILE gzip|brotli
  node -e '
    const z = require("node:zlib"); const d = require("node:fs").readFileSync(process.argv[1]);
    const out = process.argv[2] === "gzip" ? z.gzipSync(d, { level: 9 })
      : z.brotliCompressSync(d, { params: { [z.constants.BROTLI_PARAM_QUALITY]: 11 } });
    console.log(Math.min(out.length, d.length));' "$1" "$2"
}
page_br=0 page_gz=0 extra_br=0 extra_gz=0
printf '%-32s %10s %10s %10s\n' file bytes gzip brotli
while IFS= read -r rel; do
  f="$SITE/$rel"
  raw=$(stat -c %s "$f")
  gz=$raw
  br=$raw
  if [[ "$rel" != *.png ]]; then
    if [ -f "$f.gz" ]; then gz=$(stat -c %s "$f.gz"); else gz=$(compressed_size "$f" gzip); fi
    if [ -f "$f.br" ]; then br=$(stat -c %s "$f.br"); elif [ -f "$f.gz" ]; then br=$gz; else br=$(compressed_size "$f" brotli); fi
  fi
  if is_install_only "$rel"; then
    extra_br=$((extra_br + br)) extra_gz=$((extra_gz + gz))
    rel="$rel *"
  else
    page_br=$((page_br + br)) page_gz=$((page_gz + gz))
  fi
  printf '%-32s %10d %10d %10d\n' "$rel" "$raw" "$gz" "$br"
done < <(cd "$SITE" && find . -type f ! -name '*.gz' ! -name '*.br' | sed 's|^\./||' | sort)
printf '%-32s %10s %10d %10d  (limit %d brotli)\n' 'page total' '' "$page_gz" "$page_br" "$LIMIT"
printf '%-32s %10s %10d %10d\n' '* only for installing' '' "$extra_gz" "$extra_br"
if [ "$page_br" -gt "$LIMIT" ]; then
  echo "size_report.sh: the browser build is too big: $page_br bytes brotli > $LIMIT" >&2
  exit 1
fi
