#!/bin/sh
# CPU the real program uses while it runs a one-minute exam (60 s x 1 table),
# on a private X server and a private PulseAudio null sink. The settings are
# typed and 开始考试 pressed with xdotool; the CPU time, all threads
# included, comes from /proc/PID/stat. The clips the server played confirm
# that the exam ran: the start, five tones and the end. A clip is counted
# by its stream's removal while the program still runs: each clip's stream
# goes once the clip has ended, while the spare streams the program keeps
# open ahead are made without a clip and go only when the program ends.
#   bench/exam-cpu.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ -z "${KESTRAVA_EXAM_CPU_INNER:-}" ]; then
    KESTRAVA_EXAM_CPU_INNER=1 exec "$root/tests/support/with-xvfb.sh" \
        "$root/bench/with-pulse.sh" sh "$0" "$build"
fi

# Every step below is checked where it matters, and a failure says so.
set +e
limit_percent=1
exam_seconds=60
dir=$(mktemp -d)
program=
watcher=
trap 'kill "$program" "$watcher" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

# utime + stime of the whole process, in clock ticks.
cpu_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
now() {
    date +%s.%N
}

pactl subscribe >"$dir/events" 2>/dev/null &
watcher=$!
"$build/kestrava" >"$dir/program.log" 2>&1 &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kestrava$' | head -n 1)
[ -n "$window" ] || { echo "exam-cpu: the main window did not appear" >&2; exit 1; }
if ! xdotool windowactivate --sync "$window" 2>/dev/null &&
    ! xdotool windowfocus --sync "$window"; then
    echo "exam-cpu: could not give the main window the focus" >&2
    exit 1
fi
sleep 1

# Focus starts in 编辑框2; Tab order is 编辑框1, 按钮1, 编辑框2, 单选框1, 单选框2.
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 1
xdotool key --delay 50 shift+Tab shift+Tab ctrl+a
xdotool type --delay 50 $exam_seconds
xdotool key --delay 50 Tab
cpu_before=$(cpu_ticks "$program")
time_before=$(now)
xdotool key space
sleep $((exam_seconds + 1))
if ! kill -0 "$program" 2>/dev/null; then
    wait "$program"
    echo "exam-cpu: the program ended during the exam with status $?" >&2
    cat "$dir/program.log" "$dir/events" >&2
    exit 1
fi
cpu_after=$(cpu_ticks "$program")
time_after=$(now)

# The end announcement began at the last second; its stream goes once it
# has been heard, within a few seconds.
clips_played() {
    grep -c "'remove' on sink-input" "$dir/events" || true
}
i=0
while [ "$(clips_played)" -lt 7 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
clips=$(clips_played)

xdotool key Escape
i=0
while kill -0 "$program" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

awk -v ticks=$((cpu_after - cpu_before)) -v hz="$(getconf CLK_TCK)" \
    -v t0="$time_before" -v t1="$time_after" -v clips="$clips" -v limit=$limit_percent '
BEGIN {
    cpu = ticks / hz; wall = t1 - t0; percent = 100 * cpu / wall
    printf "exam of 60 s: %.2f s CPU in %.1f s = %.2f %% of one core; %d clips played (7 expected)\n",
        cpu, wall, percent, clips
    verdict = (percent <= limit && clips == 7) ? "PASS" : "FAIL"
    printf "@bench\tCPU during a 60-s exam (real program)\t%.2f %% of one core (%.2f s; %d clips)\t<= %d %%, 7 clips\t%s\n",
        percent, cpu, clips, limit, verdict
}'
