#!/bin/sh
# Start-up of the Windows program under Wine against a minimal Win32 program
# with the same window, controls, fonts and manifest (startup-baseline.exe),
# and of the program with Wine telling it that it runs on Windows 7, as it
# is and taking its Windows 7 way (probes/kestrava-windows7.exe, which
# withholds the functions newer than Windows 7), all started in turn in one
# run so that they meet the same load:
#   bench/windows-startup.sh [windows-build-dir] [runs]
# Prints, for each, the medians of start → first paint (the program waits
# for input with nothing left to do), first paint → exit (after WM_CLOSE)
# and the whole, the largest peak working set, and the ratios of the wholes.
# Wine tells a program the Windows version of its file name's
# AppDefaults key; kestrava.exe itself is told Wine's default, Windows 10,
# and a copy named kestrava-on-windows7.exe is told Windows 7.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
runs=${2:-11}
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
exec "$root/tests/windows/with-wine.sh" sh -c '
    copy="$WINEPREFIX/drive_c/kestrava-on-windows7.exe"
    cp "$1/kestrava.exe" "$copy"
    for program in kestrava-on-windows7.exe kestrava-windows7.exe; do
        wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program" /v Version /d win7 /f >/dev/null 2>&1
    done
    wine "$1/probes/startup-timer.exe" "$2" "$3" "$4" "C:\\kestrava-on-windows7.exe" "$5" | tr -d "\r" | awk -F "\t" "
        { n = split(\$1, parts, \"\\\\\\\\\"); name[NR] = parts[n]; total[NR] = \$4
          printf \"%-26s start-to-paint %7.1f ms  paint-to-exit %6.1f ms  total %7.1f ms  peak working set %6d KiB\\n\", parts[n], \$2, \$3, \$4, \$5 }
        END { if (NR == 4 && total[2] > 0 && total[1] > 0) {
                printf \"ratio kestrava.exe / startup-baseline.exe: %.2f\\n\", total[1] / total[2]
                printf \"ratio on Windows 7 / kestrava.exe on Windows 10: %.2f, the Windows 7 way: %.2f\\n\", total[3] / total[1], total[4] / total[1] } }"
' sh "$build" "$runs" "$(winpath "$build/kestrava.exe")" "$(winpath "$build/probes/startup-baseline.exe")" "$(winpath "$build/probes/kestrava-windows7.exe")"
