#!/bin/sh
# Start-up of the Windows program under Wine against a minimal Win32 program
# with the same window, controls, fonts and manifest (startup-baseline.exe),
# started in turn in one run so that both meet the same load:
#   bench/windows-startup.sh [windows-build-dir] [runs]
# Prints, for each, the medians of start → first paint (the program waits
# for input with nothing left to do), first paint → exit (after WM_CLOSE)
# and the whole, the largest peak working set, and the ratio of the wholes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
runs=${2:-11}
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
exec "$root/tests/windows/with-wine.sh" sh -c '
    wine "$1/probes/startup-timer.exe" "$2" "$3" "$4" | tr -d "\r" | awk -F "\t" "
        { n = split(\$1, parts, \"\\\\\\\\\"); name[NR] = parts[n]; total[NR] = \$4
          printf \"%-22s start-to-paint %7.1f ms  paint-to-exit %6.1f ms  total %7.1f ms  peak working set %6d KiB\\n\", parts[n], \$2, \$3, \$4, \$5 }
        END { if (NR == 2 && total[2] > 0) printf \"ratio kestrava.exe / startup-baseline.exe: %.2f\\n\", total[1] / total[2] }"
' sh "$build" "$runs" "$(winpath "$build/kestrava.exe")" "$(winpath "$build/probes/startup-baseline.exe")"
