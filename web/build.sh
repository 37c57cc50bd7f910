#!/usr/bin/env bash
# Builds the browser version into build-web/ and assembles the finished static site in
# build-web/site/: index.html, spearsquad.js/.wasm, the fetched assets, the web app manifest and
# icons, the service worker, and a .br and a .gz beside every compressible file.
# Incremental; safe to rerun, also while another build runs (they wait for each other).
#   web/build.sh                 JOBS=N limits the compile jobs (default: every core)
# Quiet: one progress line; the compiler's output is shown only when the build fails.
# Installs the Debian packages it needs when they are missing.
OUT="${WEB_BUILD:-}"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
OUT="${OUT:-$WEB_BUILD}"
ensure_web_packages
SITE="$OUT/site"
# Emscripten's JS optimizer needs Debian's acorn module.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p "$OUT"

# One run of this script per build folder at a time (callers may hold the folder's own lock).
exec 9>"$OUT/.build.lock"
if ! flock -n 9; then
  say "waiting for another build of $(basename "$OUT")"
  flock 9
fi

# The closure compiler the link runs (web/web.cmake) and the minifier that finishes the site.
[ -x "$TOP/web/node_modules/.bin/google-closure-compiler" ] && [ -d "$TOP/web/node_modules/terser" ] ||
  run_quietly "installing the web build's tools" npm install --prefix "$TOP/web" --no-audit --no-fund

# Only the header-only libraries the engine uses, never the host's whole /usr/include.
mkdir -p "$OUT/web_include"
for lib in glm nlohmann stb; do
  [ -d "/usr/include/$lib" ] || { echo "build.sh: /usr/include/$lib is missing" >&2; exit 1; }
  ln -sfn "/usr/include/$lib" "$OUT/web_include/$lib"
done

[ -f "$OUT/.configured" ] || say "building the browser version in $(basename "$OUT")/ (the first build takes a few minutes)"
configure_once "$OUT" emcmake cmake -S "$TOP" -B "$OUT" -DCMAKE_BUILD_TYPE=Release
quiet_build "the browser version" cmake --build "$OUT" --target spearsquad -j"${JOBS:-$(nproc)}"

# The site is assembled in a private folder and moved into place whole, so a server or a
# test never sees half a site.
STAGE="$(mktemp -d "$OUT/site.staging.XXXXXX")"
trap 'rm -rf "$STAGE"' EXIT
cp -p "$TOP/web/index.html" "$TOP/web/manifest.webmanifest" "$OUT/spearsquad.js" "$OUT/spearsquad.wasm" "$STAGE/"
mkdir -p "$STAGE/icons"
cp -p "$TOP"/web/icons/*.png "$TOP"/web/icons/*.jpg "$STAGE/icons/"
# What the page fetches at run time: assets/ without the fonts (inside the program) and the tools.
mkdir -p "$STAGE/assets"
(cd "$TOP/assets" && find . -type f ! -path './fonts/*' ! -name '*.sh' ! -name '*.py' ! -name '*.md' \
  -exec cp -p --parents {} "$STAGE/assets/" \;)
run_quietly "packing the map data" node "$TOP/web/pack_mapdata.mjs" "$STAGE" || exit 1
run_quietly "finishing the site" node "$TOP/web/finish_site.mjs" "$STAGE" || exit 1

chmod 755 "$STAGE"
rm -rf "$SITE.old"
[ -d "$SITE" ] && mv "$SITE" "$SITE.old"
mv "$STAGE" "$SITE"
rm -rf "$SITE.old"
trap - EXIT
say "site ready in $SITE"
