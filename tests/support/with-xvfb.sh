#!/bin/sh
# Runs a command on a private 1920x1080 X server with openbox managing its
# windows, for tests that need a real display and window-manager behaviour.
# With KESTRAVA_SCREEN=panel a panel reserves the bottom 60 pixels, as a
# taskbar does, so the work area is smaller than the screen.
set -u
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
panel=""
trap 'kill $panel "$wm" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY

openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
# openbox is ready once it has announced itself on the root window.
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $i -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
done

if [ "${KESTRAVA_SCREEN:-}" = panel ]; then
    panel=$("$here/start-panel.sh" 60) || exit 1
fi

QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
"$@"
