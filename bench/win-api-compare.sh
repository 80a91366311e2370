#!/bin/sh
# waveOut, WASAPI and XAudio2 measured side by side under Wine, each through
# its probe in build-windows/probes/, at a private recorded PulseAudio:
# request to first sample, gaps inside a clip and the cost of a start on the
# caller, then what each does when the default sink changes, goes away or
# the server restarts, or is down when the probe starts. Takes about seven
# minutes, so it is not a `make bench` row.
#   bench/win-api-compare.sh [PLAYS]    (100 clips heard per interface)
# Needs build/ and build-windows/ built (win-api-compare, the probes).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRAVA_BUILD_DIR:-$root/build}
export KESTRAVA_WINDOWS_BUILD_DIR="${KESTRAVA_WINDOWS_BUILD_DIR:-$root/build-windows}"
export KESTRAVA_WINE_CACHE="${KESTRAVA_WINE_CACHE:-$build/wine-prefix}"
echo "load: $(uptime)"
"$root/tests/windows/with-wine.sh" "$build/bench/win-api-compare" "${1:-100}"
# A probe that cannot start without a server is one of the findings.
"$root/tests/windows/with-wine.sh" "$build/bench/win-api-compare" --devices ||
    echo "(a probe failed to start or to quit: see above)"
echo "load: $(uptime)"
