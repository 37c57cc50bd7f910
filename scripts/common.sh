# Shared by ./run and ./test: installs the Debian packages that are missing, builds.
# shellcheck shell=bash
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$TOP/build"
WEB_BUILD="$TOP/build-web"

DESKTOP_PACKAGES=(cmake g++ make pkg-config libglfw3-dev libgles-dev libegl-dev libglm-dev
  nlohmann-json3-dev libstb-dev libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-vlgothic)
WINDOW_TEST_PACKAGES=(xvfb xauth)
WEB_PACKAGES=(emscripten chromium zopfli)   # plus node and npm, when missing (below)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

say() { printf '[%s] %s\n' "$(basename "$0")" "$*"; }

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build_desktop() {
  ensure_packages "${DESKTOP_PACKAGES[@]}"
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$TOP" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD" -j"$(nproc)" "$@"
}

build_web() {
  ensure_packages "${WEB_PACKAGES[@]}"
  # Node.js may come from elsewhere than Debian, whose npm package would then conflict.
  command -v node >/dev/null || ensure_packages nodejs
  command -v npm >/dev/null || ensure_packages npm
  "$TOP/web/build.sh"
}
