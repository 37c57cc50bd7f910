#!/usr/bin/env bash
# Copies the finished browser site (built by web/build.sh, with its .br and .gz files) to DIR,
# ready for any static host. DIR must be new, empty, or an earlier export (which is replaced).
#   web/export.sh SITE_DIR DIR
set -euo pipefail
SITE="${1:?usage: web/export.sh SITE_DIR DIR}"
DIR="${2:?usage: web/export.sh SITE_DIR DIR}"
[ -f "$SITE/index.html" ] && [ -f "$SITE/sw.js" ] || { echo "export: no finished site in $SITE" >&2; exit 1; }
if [ -e "$DIR" ] && [ ! -d "$DIR" ]; then
  echo "export: $DIR exists and is not a folder" >&2
  exit 2
fi
if [ -d "$DIR" ] && [ -n "$(ls -A "$DIR")" ]; then
  if [ ! -f "$DIR/spearsquad.wasm" ] || [ ! -f "$DIR/sw.js" ]; then
    echo "export: $DIR is not empty and holds no earlier export; give a new or empty folder" >&2
    exit 2
  fi
  find "$DIR" -mindepth 1 -delete
fi
mkdir -p "$DIR"
cp -a "$SITE/." "$DIR/"
echo "export: the site is in $DIR ($(find "$DIR" -type f | wc -l) files); serve the folder as it is"
