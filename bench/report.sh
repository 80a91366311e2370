#!/bin/sh
# Runs the benchmarks one after another and prints one table of what was
# measured, the figure, the target and the verdict. Each benchmark marks its
# rows with lines "@bench<TAB>what<TAB>figure<TAB>target<TAB>verdict"; its
# full output is kept in build/bench/logs/NAME.log.
#   bench/report.sh [build-dir]          start-up, the audition window's first
#                                        paint, playback on PulseAudio and
#                                        PipeWire, tick, exam CPU, exam start,
#                                        keep-awake requests, sizes of the
#                                        Windows program and installer, the
#                                        Windows player and tick under Wine,
#                                        the real Windows program under Wine
#                                        (key press and tick to first sample,
#                                        CPU during an exam)
#   bench/report.sh --long [build-dir]   tick lateness over a ten-minute exam,
#                                        on Linux and on Windows under Wine
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
long=
if [ "${1:-}" = "--long" ]; then
    long=1
    shift
fi
build=$(cd "${1:-$root/build}" && pwd)
logs=$build/bench/logs
mkdir -p "$logs"
rows=$logs/rows${long:+-long}
: >"$rows"

# run NAME SECONDS COMMAND...: runs a benchmark within a time limit and
# collects its rows; a benchmark that fails gets a failing row of its own.
run() {
    name=$1
    limit=$2
    shift 2
    echo "bench: $name (at most $limit s) ..." >&2
    started=$(date +%s)
    timeout --kill-after=10 "$limit" "$@" >"$logs/$name.log" 2>&1
    status=$?
    echo "bench: $name took $(($(date +%s) - started)) s, exit $status" >&2
    grep '^@bench' "$logs/$name.log" | cut -f 2- >>"$rows"
    if [ $status -ne 0 ]; then
        printf '%s\t%s\t%s\t%s\n' "$name" "exit $status, see $logs/$name.log" "runs to its end" \
            "FAIL" >>"$rows"
    fi
}

if [ -n "$long" ]; then
    run exam-ticks 720 "$root/bench/with-pulse.sh" "$build/bench/exam-ticks"
    run win-ticks 720 env KESTRAVA_WINDOWS_BUILD_DIR="$root/build-windows" \
        "$root/tests/windows/with-wine.sh" "$build/bench/win-playback" --long
else
    run startup 150 sh "$root/bench/startup.sh" "$build"
    run audition-paint 120 sh "$root/bench/audition-paint.sh" "$build"
    run playback 240 "$build/bench/playback"
    run playback-pipewire 180 "$build/bench/playback-pipewire"
    run tick 60 "$build/bench/tick"
    run exam-cpu 150 sh "$root/bench/exam-cpu.sh" "$build"
    run exam-start 120 "$build/bench/exam-start"
    run keep-awake 150 sh "$root/bench/keep-awake.sh" "$build"
    run windows-sizes 10 sh "$root/bench/windows-sizes.sh" "$root/build-windows"
    run win-playback 700 env KESTRAVA_WINDOWS_BUILD_DIR="$root/build-windows" \
        "$root/tests/windows/with-wine.sh" "$build/bench/win-playback"
    run win-exam 900 env KESTRAVA_WINDOWS_BUILD_DIR="$root/build-windows" \
        KESTRAVA_WINE_CACHE="$build/wine-prefix" \
        "$root/tests/windows/with-wine.sh" "$build/bench/win-exam"
fi

awk -F '\t' '
{ for (i = 1; i <= 4; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
END {
    split("what figure target verdict", head, " ")
    for (i = 1; i <= 4; ++i) if (length(head[i]) > width[i]) width[i] = length(head[i])
    line = sprintf("%-" width[1] "s | %-" width[2] "s | %-" width[3] "s | %s", head[1], head[2], head[3], head[4])
    print line
    rule = ""
    for (i = 1; i <= length(line); ++i) rule = rule "-"
    print rule
    for (r = 1; r <= NR; ++r)
        printf "%-" width[1] "s | %-" width[2] "s | %-" width[3] "s | %s\n", cell[r, 1], cell[r, 2], cell[r, 3], cell[r, 4]
}' "$rows"
