#!/bin/sh
# Runs a command on a private X server with openbox (tests/support/
# with-xvfb.sh) and a private, freshly booted 64-bit Wine prefix, exported
# as WINEPREFIX, in the zh_CN.UTF-8 locale, so Wine's code page is 936 and
# its GUI font a Chinese one, taken from the CJK fonts fontconfig knows.
#   with-wine.sh COMMAND [ARG...]
# Booting a prefix takes a while, so a booted one is kept in
# KESTRAVA_WINE_CACHE (a directory; CTest sets it) and copied for each run.
# Wine's sound goes to the PulseAudio at PULSE_SERVER when the caller names
# one; without one it finds no server (and starts none).
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KESTRAVA_WINE_ON_XVFB:-}" ]; then
    KESTRAVA_WINE_ON_XVFB=1 exec "$here/../support/with-xvfb.sh" "$0" "$@"
fi
unset KESTRAVA_WINE_ON_XVFB

if locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    LANG=zh_CN.UTF-8
else
    echo "with-wine.sh: the zh_CN.UTF-8 locale is missing (tools/install-deps.sh test makes it); using C.UTF-8" >&2
    LANG=C.UTF-8
fi
unset LC_ALL LANGUAGE
export LANG
WINEARCH=win64
WINEDEBUG=-all
# No Mono or Gecko installer dialogs, and no Linux menu entries made from
# the Windows shortcuts an installer creates.
WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEARCH WINEDEBUG WINEDLLOVERRIDES
if [ -z "${PULSE_SERVER:-}" ]; then
    PULSE_SERVER=unix:/nonexistent/kestrava-no-sound-server
    export PULSE_SERVER
fi

run_dir=$(mktemp -d)
WINEPREFIX="$run_dir/prefix"
export WINEPREFIX
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Boots a prefix in $1 and waits until Wine has written it out.
boot_prefix() {
    WINEPREFIX="$1" wineboot -i >/dev/null 2>&1 && WINEPREFIX="$1" wineserver -w
}

if [ -n "${KESTRAVA_WINE_CACHE:-}" ]; then
    # One booted prefix per Wine version, made by whichever run comes first.
    mkdir -p "$KESTRAVA_WINE_CACHE"
    booted="$KESTRAVA_WINE_CACHE/$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' _)"
    exec 9>"$KESTRAVA_WINE_CACHE/lock"
    flock 9
    if [ ! -f "$booted/system.reg" ]; then
        rm -rf "$booted.new"
        boot_prefix "$booted.new" || { echo "with-wine.sh: wineboot failed" >&2; exit 1; }
        mv "$booted.new" "$booted"
    fi
    flock -u 9
    exec 9>&-
    # system32 (most of the 700 MB) is shared through hard links: the
    # programs under test never write there. Every other file is copied, so
    # nothing a run changes reaches the kept prefix.
    cp -al "$booted" "$WINEPREFIX"
    find "$WINEPREFIX" -path "$WINEPREFIX/drive_c/windows/system32" -prune -o -type f -exec sh -c '
        for file; do cp -p "$file" "$file.copy" && mv "$file.copy" "$file"; done' sh {} +
else
    boot_prefix "$WINEPREFIX" || { echo "with-wine.sh: wineboot failed" >&2; exit 1; }
fi

"$@"
status=$?
exit $status
