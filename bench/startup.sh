#!/bin/sh
# Start-up benchmark on a private X server with openbox. Run after a build:
#   bench/startup.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
exec "$root/tests/support/with-xvfb.sh" "$build/bench/startup" \
    "$build/bench/libstartup-probe.so" "$build/kestrava" "$build/bench/startup-baseline"
