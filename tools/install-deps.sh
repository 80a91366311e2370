#!/bin/sh
# Installs the Debian packages Kestrava needs, only those that are missing.
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that plus what the test suite and the benchmarks need
set -eu

build_packages="build-essential cmake pkg-config qt6-base-dev libpulse-dev libpng-dev zlib1g-dev libxcb1-dev"
run_packages="fonts-noto-cjk fonts-arphic-ukai"
test_packages="dbus-daemon pulseaudio pulseaudio-utils xvfb xauth openbox xdotool x11-utils sox dpkg-dev clang libclang-rt-14-dev"

case "${1:-}" in
run) wanted="$build_packages $run_packages" ;;
test) wanted="$build_packages $run_packages $test_packages" ;;
*) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=""
for package in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
