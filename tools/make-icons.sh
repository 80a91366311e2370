#!/bin/sh
# Renders the program icon into the hicolor theme sizes that the package
# installs. The output is committed, so building needs no ImageMagick; run this
# again (it needs `convert`) whenever assets/icon/DEFAULT_ICON.png changes.
#   tools/make-icons.sh [source.png]
set -eu
cd "$(dirname "$0")/.."
source=${1:-assets/icon/DEFAULT_ICON.png}
out=packaging/icons/hicolor

for size in 16 22 24 32 48 64 128 256; do
    # The source is a small 16-colour picture: whole multiples keep its hard
    # pixel edges, other sizes need a smoothing filter to avoid uneven pixels.
    if [ $((size % 32)) -eq 0 ]; then filter=point; else filter=lanczos; fi
    mkdir -p "$out/${size}x${size}/apps"
    convert "$source" -alpha on -filter "$filter" -resize "${size}x${size}!" -strip \
        -define png:exclude-chunks=date,time "PNG32:$out/${size}x${size}/apps/kestrava.png"
done
