#!/bin/sh
# Runs a command on a private X server with the named desktop managing its
# windows:
#   with-desktop.sh [--two-monitors | --panel] WM COMMAND...
# WM is one of openbox, xfwm4, mutter, kwin, icewm, fluxbox, or weston.
# The X server is 1920x1080. With --two-monitors it is 3200x1280 and split
# by RandR into a left monitor of 1280x1024 at 0,0 and the primary, listed
# second, of 1920x1080 at 1280,200. With --panel a panel reserves the
# bottom 60 pixels once the window manager is up, as a taskbar does. weston
# runs nested in the X server with its x11 backend; the command then finds
# the compositor's socket in KESTRAVA_WAYLAND_DISPLAY (and its
# XDG_RUNTIME_DIR) and keeps DISPLAY for driving the mouse and keyboard.
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
monitors=one
panel=no
if [ "${1:-}" = --two-monitors ]; then
    monitors=two
    shift
elif [ "${1:-}" = --panel ]; then
    panel=yes
    shift
fi
wm=$1
shift

dir=$(mktemp -d)
wm_pid=""
bus_pid=""
panel_pid=""
# Stops a process of ours, by force if it has not ended within two
# seconds: fluxbox can outlive a polite request, and the wait for it would
# never end.
stop() {
    kill "$1" 2>/dev/null || return 0
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 40 ]; do sleep 0.05; i=$((i + 1)); done
    kill -9 "$1" 2>/dev/null
}
cleanup() {
    [ -n "$panel_pid" ] && stop "$panel_pid"
    [ -n "$wm_pid" ] && stop "$wm_pid"
    [ -n "$bus_pid" ] && stop "$bus_pid"
    stop "$xvfb"
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

screen=1920x1080x24
[ "$monitors" = two ] && screen=3200x1280x24
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset +extension RANDR 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY

if [ "$monitors" = two ]; then
    # The whole-screen monitor that Xvfb starts with goes; the primary is
    # named with a leading '*' and made after the left one.
    for old in $(xrandr --listmonitors | sed -n 's/^ *[0-9]*: [+*]*\([^ ]*\) .*/\1/p'); do
        xrandr --delmonitor "$old" >/dev/null 2>&1
    done
    xrandr --setmonitor LEFT 1280/338x1024/270+0+0 none
    xrandr --setmonitor '*PRIMARY' 1920/508x1080/286+1280+200 none
fi

XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
HOME="$dir/home"
mkdir "$HOME"
export HOME

# mutter and kwin want a session bus; a private one keeps them off the
# user's.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$dir/bus" 4>"$dir/bus.pid"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
bus_pid=$(head -n 1 "$dir/bus.pid")
export DBUS_SESSION_BUS_ADDRESS

case "$wm" in
openbox) openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
xfwm4) xfwm4 --compositor=off >"$dir/wm.log" 2>&1 & ;;
mutter) mutter --x11 --replace >"$dir/wm.log" 2>&1 & ;;
kwin) kwin_x11 --replace >"$dir/wm.log" 2>&1 & ;;
icewm) icewm >"$dir/wm.log" 2>&1 & ;;
fluxbox) fluxbox >"$dir/wm.log" 2>&1 & ;;
weston) weston --backend=x11-backend.so --width=1920 --height=1080 --socket=kestrava-wayland \
    --idle-time=0 >"$dir/wm.log" 2>&1 & ;;
*) echo "unknown desktop: $wm" >&2; exit 2 ;;
esac
wm_pid=$!

# An X window manager is ready once it has announced itself on the root
# window; weston once its socket is there.
i=0
if [ "$wm" = weston ]; then
    while [ ! -S "$XDG_RUNTIME_DIR/kestrava-wayland" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done
    [ -S "$XDG_RUNTIME_DIR/kestrava-wayland" ] || { echo "weston did not start" >&2; cat "$dir/wm.log" >&2; exit 1; }
    KESTRAVA_WAYLAND_DISPLAY=kestrava-wayland
    export KESTRAVA_WAYLAND_DISPLAY
else
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $i -lt 400 ]; do
        sleep 0.05
        i=$((i + 1))
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        { echo "$wm did not start" >&2; cat "$dir/wm.log" >&2; exit 1; }
fi
# Window managers finish setting up (keys, panels, the desktop) just after
# they announce themselves.
sleep 1
if [ "$panel" = yes ]; then
    panel_pid=$("$support/start-panel.sh" 60) || exit 1
fi

# weston's x11 backend follows the X pointer by relative motion from where
# the pointer last entered its window. Its window maps under the pointer,
# and if weston handles that first enter before it has painted its output
# once, its mapping from window to output coordinates is still unset: the
# position it takes is no real place, every later relative motion keeps it
# so, and weston's pointer sits in the top left corner (on the terminal
# launcher) whatever the X pointer does. A quiet machine, where weston gets
# to the enter before its first paint, hits this nearly every time. Taking the
# window away and putting it back, now that weston has painted, makes the
# pointer leave and enter it again, which sets weston's pointer right.
if [ "$wm" = weston ]; then
    output=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | head -n 1)
    [ -n "$output" ] || { echo "weston's window is not there" >&2; cat "$dir/wm.log" >&2; exit 1; }
    xdotool windowunmap --sync "$output" windowmap --sync "$output"
    sleep 0.5
fi

KESTRAVA_DESKTOP=$wm
export KESTRAVA_DESKTOP
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
"$@"
