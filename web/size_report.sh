#!/usr/bin/env bash
# Download size of the browser build: each file gzip-compressed (-9, as a server would send
# it) and the total, which must stay under 1.0 MB (1,000,000 bytes).
#   web/size_report.sh [SITE_DIR]        default build-web/site
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SITE="${1:-$TOP/build-web/site}"
LIMIT=1000000
total=0
printf '%-18s %10s %10s\n' file bytes gzip
for name in spearsquad.wasm spearsquad.js spearsquad.data index.html; do
  f="$SITE/$name"
  if [ ! -f "$f" ]; then
    [ "$name" = spearsquad.data ] && { printf '%-18s %10s %10s\n' "$name" - -; continue; }
    echo "size_report.sh: $f is missing (run web/build.sh)" >&2
    exit 1
  fi
  raw=$(stat -c %s "$f")
  packed=$(gzip -9 -c "$f" | wc -c)
  total=$((total + packed))
  printf '%-18s %10d %10d\n' "$name" "$raw" "$packed"
done
printf '%-18s %10s %10d  (limit %d)\n' total '' "$total" "$LIMIT"
if [ "$total" -ge "$LIMIT" ]; then
  echo "size_report.sh: the browser build is too big: $total bytes gzip >= $LIMIT" >&2
  exit 1
fi
