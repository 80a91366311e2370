#!/bin/sh
# Checks the installed package as a user meets it: its files are in their
# standard places, and /usr/bin/kestrava shows its window on the display and
# ends with exit code 0 when Esc closes it. Run under tests/support/with-xvfb.sh.
set -u
fail() { echo "start-installed: $*" >&2; exit 1; }

for file in /usr/bin/kestrava /usr/share/applications/kestrava.desktop \
    /usr/share/metainfo/invalid.kestrava.kestrava.metainfo.xml \
    /usr/share/man/man1/kestrava.1.gz /usr/share/doc/kestrava/copyright \
    /usr/share/doc/kestrava/使用说明.html \
    /usr/share/icons/hicolor/scalable/apps/kestrava.svg; do
    [ -e "$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    [ -e "/usr/share/icons/hicolor/${size}x${size}/apps/kestrava.png" ] ||
        fail "the ${size} px icon is not installed"
done
grep -qx 'Categories=Education;' /usr/share/applications/kestrava.desktop ||
    fail "the desktop entry lacks its category"

/usr/bin/kestrava &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kestrava$' | head -n 1)
[ -n "$window" ] || { kill "$pid" 2>/dev/null; fail "no window named Kestrava appeared"; }

xdotool windowactivate --sync "$window" key Escape
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "Esc did not end the program"; }
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status after Esc, expected 0"
echo "start-installed: window shown, closed by Esc, exit code 0"
