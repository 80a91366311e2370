#!/bin/sh
# Puts a panel along the bottom of the screen that reserves its last HEIGHT
# pixels, as a taskbar does (_NET_WM_STRUT_PARTIAL), and returns once the
# window manager has taken them from its work area. The panel runs in the
# background; its process id is written to standard output.
#   start-panel.sh HEIGHT
set -u
height=$1
root=$(xwininfo -root)
width=$(echo "$root" | sed -n 's/^ *Width: *//p')
screen_height=$(echo "$root" | sed -n 's/^ *Height: *//p')

xmessage -name kestrava-panel -geometry "${width}x${height}+0+$((screen_height - height))" \
    -buttons "" " " >/dev/null 2>&1 &
panel=$!
id=$(xdotool search --sync --classname kestrava-panel | head -n 1)
[ -n "$id" ] || { echo "start-panel.sh: the panel did not appear" >&2; exit 1; }
xprop -id "$id" -f _NET_WM_STRUT_PARTIAL 32c \
    -set _NET_WM_STRUT_PARTIAL "0, 0, 0, $height, 0, 0, 0, 0, 0, 0, 0, $((width - 1))"
i=0
while ! xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, $width, $((screen_height - height))" &&
    [ $i -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
done
xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, $width, $((screen_height - height))" ||
    { echo "start-panel.sh: the work area did not shrink" >&2; exit 1; }
echo "$panel"
