# Shared by ./run and ./test: installs the Debian packages that are missing, builds.
# shellcheck shell=bash
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$TOP/build"
WEB_BUILD="$TOP/build-web"
SANITIZE_BUILD="$TOP/build-sanitize"
TSAN_BUILD="$TOP/build-tsan"

DESKTOP_PACKAGES=(cmake g++ make pkg-config libglfw3-dev libgles-dev libegl-dev libglm-dev
  nlohmann-json3-dev libstb-dev libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-vlgothic
  libopenal-dev python3)
WINDOW_TEST_PACKAGES=(xvfb xauth libxtst6)
# The browser build: Emscripten with CMake, the header-only libraries, zopfli for the .gz files,
# Chromium for the browser tests (plus node and npm, when missing: web/build.sh).
WEB_PACKAGES=(emscripten cmake make libglm-dev nlohmann-json3-dev libstb-dev chromium zopfli)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
FONT_PACKAGES=(fonts-dejavu-core fonts-mplus fonttools)   # assets/fonts/make_fonts.sh: pyftsubset
# scripts/sound_report.py: loudness, peaks, spectra and spectrograms of recordings.
SOUND_TOOL_PACKAGES=(python3-numpy python3-scipy python3-matplotlib)

# Progress and notes go to standard error: standard output is the game's (or a tool's) own.
say() { printf '[%s] %s\n' "$(basename "$0")" "$*" >&2; }

# apt waits this long for a lock held by another install before it gives up.
APT_LOCK_WAIT_SECONDS="${APT_LOCK_WAIT_SECONDS:-600}"

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$APT_LOCK_WAIT_SECONDS")
  apt_waiting_for_locks "${apt[@]}" update -qq
  apt_waiting_for_locks "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Runs an apt-get command again while another install holds one of apt's locks (apt-get's own
# lock timeout covers dpkg's locks, not the package lists' lock that `update` takes).
apt_waiting_for_locks() {
  local err; err="$(mktemp)"
  local start=$SECONDS rc told=0
  while true; do
    rc=0
    "$@" 2>"$err" || rc=$?
    if [ "$rc" -eq 0 ] || ! grep -q "Could not get lock\|Unable to acquire\|Unable to lock" "$err"; then
      cat "$err" >&2; rm -f "$err"
      return "$rc"
    fi
    if [ $((SECONDS - start)) -ge "$APT_LOCK_WAIT_SECONDS" ]; then
      cat "$err" >&2; rm -f "$err"
      say "gave up waiting for another package install after ${APT_LOCK_WAIT_SECONDS}s"
      return "$rc"
    fi
    [ "$told" -eq 1 ] || say "waiting for another package install to finish"
    told=1
    sleep 5
  done
}

# Runs "$@" holding an exclusive lock on build folder $1's lock file (waits for other runs).
# A script started under the lock (a test that runs ./run) shares its caller's hold.
with_build_lock() {
  local dir="$1"; shift
  case ":${SPEAR_HELD_BUILD_LOCKS:-}:" in *":$dir:"*) "$@"; return ;; esac
  mkdir -p "$dir"
  exec {lock_fd}>"$dir.lock"
  if ! flock -n "$lock_fd"; then
    say "waiting for another build in $(basename "$dir")"
    flock "$lock_fd"
  fi
  SPEAR_HELD_BUILD_LOCKS="${SPEAR_HELD_BUILD_LOCKS:-}:$dir" "$@"
  local rc=$?
  exec {lock_fd}>&-
  return $rc
}

# run_quietly WHAT ARGS...: runs ARGS with its output held back; on failure prints that output
# and "WHAT failed".
run_quietly() {
  local what="$1"; shift
  local log; log="$(mktemp)"
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"
    say "$what failed"
    return 1
  fi
  rm -f "$log"
}

# configure_once DIR ARGS...: configures DIR unless a configure there has finished before
# (a configure that failed or was cut off leaves no stamp and is simply run again).
configure_once() {
  local dir="$1"; shift
  [ -f "$dir/.configured" ] && [ -f "$dir/CMakeCache.txt" ] && return 0
  # Whatever a failed configure cached (a compiler or library not found) would fail it again.
  rm -f "$dir/.configured" "$dir/CMakeCache.txt"
  run_quietly "configure of $(basename "$dir")" "$@" || return 1
  touch "$dir/.configured"
}

# Runs a build command showing one progress line ("building the game: 42%") on standard error
# instead of the compiler's output, and nothing when there is nothing to build; on failure
# prints the whole output.
quiet_build() {
  local what="$1"; shift
  local log; log="$(mktemp)"
  local tty=0; [ -t 2 ] && tty=1
  { if "$@" 2>&1; then echo 0 >"$log.rc"; else echo "$?" >"$log.rc"; fi; } | tee "$log" | {
    local shown=-1 pct drawn=0
    while IFS= read -r line; do
      # "Built target" lines come also when a target is up to date: they are no progress.
      [[ "$line" =~ ^\[\ *([0-9]+)%\]\ (.*) ]] || continue
      [[ "${BASH_REMATCH[2]}" == "Built target "* ]] && continue
      pct="${BASH_REMATCH[1]}"
      if [ "$tty" -eq 1 ]; then
        printf '\r[%s] building %s: %s%%' "$(basename "$0")" "$what" "$pct" >&2
        drawn=1
      elif [ $((pct / 25)) -gt "$shown" ]; then
        shown=$((pct / 25))
        say "building $what: $pct%"
      fi
    done
    [ "$drawn" -eq 1 ] && printf '\r\033[K' >&2
    true
  }
  local rc; rc="$(cat "$log.rc")"
  rm -f "$log.rc"
  if [ "$rc" -ne 0 ]; then
    cat "$log" >&2
    say "building $what failed"
  fi
  rm -f "$log"
  return "$rc"
}

build_desktop() {
  ensure_packages "${DESKTOP_PACKAGES[@]}"
  with_build_lock "$BUILD" build_in "$BUILD" "the game" "$@"
}

# build_in DIR WHAT [cmake --build args] [-- configure args]: configures DIR when needed and builds it.
build_in() {
  local dir="$1" what="$2"; shift 2
  local build_args=() configure_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do build_args+=("$1"); shift; done
  [ "${1:-}" = "--" ] && { shift; configure_args=("$@"); }
  [ -f "$dir/.configured" ] || say "building $what in $(basename "$dir")/ (the first build takes a few minutes)"
  configure_once "$dir" cmake -S "$TOP" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure_args[@]}"
  quiet_build "$what" cmake --build "$dir" -j"${JOBS:-$(nproc)}" "${build_args[@]}"
}

# What the browser build and its tests need (web/build.sh runs this itself).
ensure_web_packages() {
  ensure_packages "${WEB_PACKAGES[@]}"
  # Node.js may come from elsewhere than Debian, whose npm package would then conflict.
  command -v node >/dev/null || ensure_packages nodejs
  command -v npm >/dev/null || ensure_packages npm
}

build_web() {
  "$TOP/web/build.sh"
}
