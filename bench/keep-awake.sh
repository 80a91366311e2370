#!/bin/sh
# Keeping the session awake, in the real program on a private X server with
# two private buses and the stand-in services of tests/awake: the time from
# the key press on 开始考试 to the request at the service, and from it to the
# release at the end of a 2-s exam (1 s per table, 2 tables). Five exams
# with a portal, five without one. Run after a build:
#   bench/keep-awake.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${KESTRAVA_BENCH_INNER:-}" ]; then
    KESTRAVA_BENCH_INNER=1 exec "$root/tests/support/with-xvfb.sh" sh "$0" "$build"
fi

dir=$(mktemp -d)
chmod 700 "$dir"
pids=""
trap 'kill $pids 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

bus() {
    dbus-daemon --config-file="$root/tests/awake/test-bus.conf" --nofork --nopidfile \
        --print-address=1 >"$dir/$1" 2>/dev/null &
    pids="$pids $!"
    i=0
    while [ ! -s "$dir/$1" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
}
bus session
bus system
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/session")
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$dir/system")
XDG_RUNTIME_DIR=$dir
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS XDG_RUNTIME_DIR

# measure LABEL HOLDS SERVICES...: five exams, then one row for the
# requests and one for the releases, each the median and the worst over all
# services; HOLDS is how many services take a hold in each exam.
measure() {
    label=$1
    expected=$(($2 * 5))
    shift 2
    "$build/tests/awake/inhibit-services" "$@" >"$dir/events" &
    services=$!
    i=0
    while ! grep -q ready "$dir/events" && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
    : >"$dir/delays"
    for run in 1 2 3 4 5; do
        "$build/kestrava" &
        program=$!
        window=$(xdotool search --sync --onlyvisible --pid $program | head -n 1)
        xdotool windowactivate --sync "$window"
        sleep 0.3
        xdotool key ctrl+a type 2
        xdotool key shift+Tab shift+Tab ctrl+a type 1
        xdotool key Tab
        sleep 0.3
        seen=$(wc -l <"$dir/events")
        pressed=$(date +%s%3N)
        xdotool key space
        sleep 3
        tail -n +$((seen + 1)) "$dir/events" | awk -v t="$pressed" '{ print $2, $1 - t }' >>"$dir/delays"
        kill $program
        wait $program 2>/dev/null || true
    done
    kill $services
    wait $services 2>/dev/null || true
    for kind in take release; do
        sort -n -k 2 "$dir/delays" | awk -v kind=$kind -v label="$label" -v expected=$expected '
            $1 == kind { value[++n] = $2 }
            END {
                if (kind == "take") { what = "key press to keep-awake request"; limit = 500; low = 0 }
                else { what = "key press to release, 2-s exam"; limit = 2500; low = 2000 }
                median = n ? value[int((n + 1) / 2)] : -1
                worst = n ? value[n] : -1
                verdict = n == expected && value[1] >= low && worst <= limit ? "ok" : "FAIL"
                printf "@bench\t%s (%s)\tmedian %d / max %d ms (%d)\t%s%d ms\t%s\n",
                    what, label, median, worst, n, low ? low " to " : "<= ", limit, verdict
            }'
    done
}

measure "portal, logind" 2 portal logind
measure "ScreenSaver, gnome-session, logind" 3 screensaver gnome logind
