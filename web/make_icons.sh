#!/usr/bin/env bash
# Renders the web app's icons and install screenshots from the game itself into web/icons/: a
# thrower close up (icon-192.png, icon-512.png; apple-touch-icon.png at iOS's 180 px; and
# icon-maskable-512.png, the same picture shrunk into the middle 70 % over the sky and the road
# it stands on, so that a launcher's circle or squircle never cuts the figure) and two narrow
# screenshots of a stage (on the road, the boss). Needs the desktop build and a display (Xvfb).
#   web/make_icons.sh            then commit web/icons/*
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${WINDOW_TEST_PACKAGES[@]}" imagemagick
build_desktop --target spearsquad >/dev/null
ICONS="$TOP/web/icons"
shoot() { xvfb-run -a -s "-screen 0 720x1280x24" "$BUILD/spearsquad" "$@" >/dev/null; }
for size in 192 512; do
  shoot --scene models:icon --size "${size}x${size}" --frames 20 --screenshot "$ICONS/icon-$size.png"
done
convert "$ICONS/icon-512.png" -resize 180x180 "$ICONS/apple-touch-icon.png"
sky="$(convert "$ICONS/icon-512.png" -format '%[pixel:p{5,5}]' info:)"
ground="$(convert "$ICONS/icon-512.png" -format '%[pixel:p{5,506}]' info:)"
convert \( -size 512x241 "xc:$sky" -size 512x271 "xc:$ground" -append \) \
  \( "$ICONS/icon-512.png" -resize 358x358 \) -gravity center -composite "$ICONS/icon-maskable-512.png"
tmp="$(mktemp -d)"
shoot --autoplay --seed 1 --frames 420 --size 540x960 --screenshot "$tmp/road.png"
shoot --autoplay --seed 1 --frames 1000 --size 540x960 --screenshot "$tmp/boss.png"
for name in road boss; do convert "$tmp/$name.png" -quality 85 "$ICONS/screenshot-$name.jpg"; done
rm -rf "$tmp"
ls -l "$ICONS"
