#!/bin/sh
# Renders the program icon, drawn once as assets/icon/kestrava.svg, into
# every size of the hicolor theme. The renders are committed: the window
# icon is compiled from some of them and the package installs them all, so
# building needs no SVG renderer. Run this again (it needs rsvg-convert,
# from librsvg2-bin) whenever the drawing changes.
set -eu
cd "$(dirname "$0")/.."
source=assets/icon/kestrava.svg
out=assets/icon/hicolor

for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$out/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$out/${size}x${size}/apps/kestrava.png" "$source"
done
