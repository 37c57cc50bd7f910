#!/usr/bin/env bash
# Renders the web app's icons from the game's own models (a thrower, close up) into
# web/icons/icon-192.png and icon-512.png. Needs the desktop build and a display (Xvfb).
#   web/make_icons.sh            then commit web/icons/*.png
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${WINDOW_TEST_PACKAGES[@]}"
build_desktop --target spearsquad >/dev/null
for size in 192 512; do
  xvfb-run -a -s "-screen 0 720x1280x24" "$BUILD/spearsquad" --scene models:icon --size "${size}x${size}" \
    --frames 20 --screenshot "$TOP/web/icons/icon-$size.png" >/dev/null
done
ls -l "$TOP"/web/icons/*.png
