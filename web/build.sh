#!/usr/bin/env bash
# Builds the browser version into build-web/ and assembles the finished static site in
# build-web/site/: index.html, spearsquad.js/.wasm/.data, the fetched assets, the web app
# manifest and icons, the service worker, and a .br and a .gz beside every compressible file.
# Incremental; safe to rerun, also while another build runs (they wait for each other).
#   web/build.sh                 JOBS=N limits the compile jobs (default: every core)
# Quiet: one progress line; the compiler's output is in build-web/build.log, shown on failure.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${WEB_BUILD:-$TOP/build-web}"
SITE="$OUT/site"
LOG="$OUT/build.log"
# Emscripten's JS optimizer needs Debian's acorn module.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p "$OUT"

# One build of this folder at a time.
exec 9>"$OUT/.build.lock"
if ! flock -n 9; then
  echo "build.sh: waiting for another build of $OUT" >&2
  flock 9
fi

# The progress line: "[build.sh] building the browser version: 42%", rewritten in place on a
# terminal, printed once at the end otherwise.
progress() {
  local percent
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$LOG"
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      percent="${BASH_REMATCH[1]}"
      [ -t 1 ] && printf '\r[build.sh] building the browser version: %3d%%' "$percent"
    fi
  done
  [ -t 1 ] && printf '\r\033[K'
  return 0
}

fail() {
  echo "build.sh: $1 failed; the end of $LOG:" >&2
  tail -n 40 "$LOG" >&2
  exit 1
}

: >"$LOG"
# Only the header-only libraries the engine uses, never the host's whole /usr/include.
mkdir -p "$OUT/web_include"
for lib in glm nlohmann stb; do
  [ -d "/usr/include/$lib" ] || { echo "build.sh: /usr/include/$lib is missing" >&2; exit 1; }
  ln -sfn "/usr/include/$lib" "$OUT/web_include/$lib"
done

# A configure that did not finish leaves no Makefile: configure again.
if [ ! -f "$OUT/CMakeCache.txt" ] || [ ! -f "$OUT/Makefile" ]; then
  emcmake cmake -S "$TOP" -B "$OUT" -DCMAKE_BUILD_TYPE=Release >>"$LOG" 2>&1 || fail "configuring"
fi
cmake --build "$OUT" --target spearsquad -j"${JOBS:-$(nproc)}" 2>&1 | progress
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "building"

# The site is assembled in a private folder and moved into place whole, so a server or a
# test never sees half a site.
STAGE="$(mktemp -d "$OUT/site.staging.XXXXXX")"
trap 'rm -rf "$STAGE"' EXIT
cp -p "$TOP/web/index.html" "$TOP/web/manifest.webmanifest" "$OUT/spearsquad.js" "$OUT/spearsquad.wasm" "$STAGE/"
# The packaged data exists only while there are fonts to preload.
[ -f "$OUT/spearsquad.data" ] && cp -p "$OUT/spearsquad.data" "$STAGE/"
mkdir -p "$STAGE/icons"
cp -p "$TOP"/web/icons/*.png "$STAGE/icons/"
# What the page fetches at run time: assets/ without the preloaded fonts and the tools.
mkdir -p "$STAGE/assets"
(cd "$TOP/assets" && find . -type f ! -path './fonts/*' ! -name '*.sh' ! -name '*.py' ! -name '*.md' \
  -exec cp -p --parents {} "$STAGE/assets/" \;)
node "$TOP/web/finish_site.mjs" "$STAGE" >>"$LOG" 2>&1 || fail "finishing the site"

chmod 755 "$STAGE"
rm -rf "$SITE.old"
[ -d "$SITE" ] && mv "$SITE" "$SITE.old"
mv "$STAGE" "$SITE"
rm -rf "$SITE.old"
trap - EXIT
echo "build.sh: site ready in $SITE"
