#!/bin/sh
# Time from a click on 试听效果 to the audition window's first paint, over 20
# openings in one run of the real program on a private X server with
# openbox; the probe preloaded into the program times each opening.
#   bench/audition-paint.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ -z "${KESTRAVA_AUDITION_INNER:-}" ]; then
    KESTRAVA_AUDITION_INNER=1 exec "$root/tests/support/with-xvfb.sh" sh "$0" "$build"
fi

set +e
openings=20
limit_ms=100
dir=$(mktemp -d)
program=
trap 'kill "$program" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

KESTRAVA_PROBE_OUT=$dir/times LD_PRELOAD=$build/bench/libaudition-probe.so \
    "$build/kestrava" >"$dir/program.log" 2>&1 &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kestrava$' | head -n 1)
[ -n "$window" ] || { echo "audition-paint: the main window did not appear" >&2; exit 1; }
sleep 1

# The menu's title is at 30,10 in the window; 试听效果 is its first item.
for i in $(seq "$openings"); do
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool mousemove --window "$window" 30 10 click 1
    menu=
    n=0
    while [ -z "$menu" ] && [ $n -lt 100 ]; do
        menu=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -vx "$window" | head -n 1)
        [ -n "$menu" ] || sleep 0.05
        n=$((n + 1))
    done
    [ -n "$menu" ] || { echo "audition-paint: the menu did not open" >&2; exit 1; }
    xdotool mousemove --window "$menu" 30 8 click 1
    n=0
    while [ "$(wc -l <"$dir/times" 2>/dev/null || echo 0)" -lt "$i" ] && [ $n -lt 100 ]; do
        sleep 0.05
        n=$((n + 1))
    done
    audition=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -vx "$window" | head -n 1)
    [ -n "$audition" ] || { echo "audition-paint: opening $i showed no window" >&2; exit 1; }
    xdotool windowactivate --sync "$audition" 2>/dev/null
    xdotool key Escape
    n=0
    while xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -qvx "$window" && [ $n -lt 100 ]; do
        sleep 0.05
        n=$((n + 1))
    done
done

sort -n "$dir/times" | awk -v limit=$limit_ms -v openings=$openings '
{ t[NR] = $1 }
END {
    if (NR != openings) { printf "audition-paint: %d of %d openings timed\n", NR, openings > "/dev/stderr"; exit 1 }
    median = (t[NR / 2] + t[NR / 2 + 1]) / 2; max = t[NR]
    printf "click on 试听效果 to first paint over %d openings: median %.1f ms, max %.1f ms\n", NR, median, max
    printf "@bench\tclick on 试听效果 to the audition window'"'"'s first paint\tmedian %.1f ms, max %.1f ms (%d openings)\t<= %d ms\t%s\n",
        median, max, NR, limit, (max <= limit ? "PASS" : "FAIL")
}'
