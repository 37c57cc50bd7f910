#!/usr/bin/env bash
# Builds the browser version into build-web/ and assembles the site in build-web/site/:
# index.html, spearsquad.js/.wasm/.data and the assets/ folder. Incremental; safe to rerun.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${WEB_BUILD:-$TOP/build-web}"
SITE="$OUT/site"
# Emscripten's JS optimizer needs Debian's acorn module.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Only the header-only libraries the engine uses, never the host's whole /usr/include.
mkdir -p "$OUT/web_include"
for lib in glm nlohmann stb; do
  [ -d "/usr/include/$lib" ] || { echo "build.sh: /usr/include/$lib is missing" >&2; exit 1; }
  ln -sfn "/usr/include/$lib" "$OUT/web_include/$lib"
done

if [ ! -f "$OUT/CMakeCache.txt" ]; then
  emcmake cmake -S "$TOP" -B "$OUT" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$OUT" --target spearsquad -j"${JOBS:-4}"

mkdir -p "$SITE"
for f in "$TOP/web/index.html" "$OUT/spearsquad.js" "$OUT/spearsquad.wasm"; do
  cp -p "$f" "$SITE/"
done
# The packaged data exists only while assets/ has files to preload.
if [ -f "$OUT/spearsquad.data" ]; then cp -p "$OUT/spearsquad.data" "$SITE/"; else rm -f "$SITE/spearsquad.data"; fi
rm -rf "$SITE/assets.new"
cp -rp "$TOP/assets" "$SITE/assets.new"
rm -rf "$SITE/assets"
mv "$SITE/assets.new" "$SITE/assets"
echo "build.sh: site ready in $SITE"
