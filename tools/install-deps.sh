#!/bin/sh
# Installs the Debian packages Kestrava needs, only those that are missing.
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that plus what the test suite and the benchmarks need,
#                          the Windows build and Wine included
#   install-deps.sh windows what cross-building the Windows program and its
#                          installer needs
set -eu

build_packages="build-essential cmake pkg-config qt6-base-dev libpulse-dev libpng-dev zlib1g-dev libxcb1-dev libxtst-dev python3-markdown"
run_packages="fonts-noto-cjk fonts-arphic-ukai qt6-translations-l10n qt6-wayland"
# libpng for Windows is built from Debian's source package (apt-get source,
# which unpacks with dpkg-source from dpkg-dev).
windows_packages="cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis librsvg2-bin icoutils dpkg-dev msitools wixl osslsigncode python3-markdown"
wine_packages="wine wine64 locales fontconfig imagemagick"
test_packages="clang-format libxtst-dev pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus-daemon dbus-bin at-spi2-core xvfb xauth openbox xdotool x11-utils sox xfwm4 mutter kwin-x11 icewm fluxbox weston wmctrl x11-xserver-utils imagemagick dpkg-dev clang lintian desktop-file-utils appstream"

case "${1:-}" in
run) wanted="$build_packages $run_packages" ;;
test) wanted="$build_packages $run_packages $test_packages $windows_packages $wine_packages" ;;
windows) wanted="$windows_packages" ;;
*) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
updated=""

# Installs those of the named packages that are not installed yet. sudo
# resets the environment, so the front end is set on the far side of it.
install_missing() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing="$missing $package"
        fi
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ -z "$updated" ]; then
        $sudo apt-get update
        updated=yes
    fi
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

# shellcheck disable=SC2086
install_missing $wanted

# libFuzzer and the sanitizer runtimes for clang come in a package named
# after clang's major version, which follows whichever clang is installed.
if [ "$1" = test ]; then
    clang_major=$(clang --version | sed -n '1s/.* version \([0-9]*\)\..*/\1/p')
    install_missing "libclang-rt-$clang_major-dev"
fi

# The Windows program is tested under Wine in a Chinese locale, which glibc
# must have compiled for Wine to take its code page and GUI font from it.
if [ "$1" = test ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    echo "Generating the zh_CN.UTF-8 locale"
    $sudo sh -c "grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen; locale-gen"
fi
