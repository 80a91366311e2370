#!/bin/sh
# Checks the installed package as a user meets it: its files are in their
# standard places, and /usr/bin/kestrava shows its window on the display and
# ends with exit code 0 when Esc closes it. Run under tests/support/with-xvfb.sh.
set -u
fail() { echo "start-installed: $*" >&2; exit 1; }

for file in /usr/bin/kestrava /usr/share/applications/kestrava.desktop \
    /usr/share/icons/hicolor/32x32/apps/kestrava.png \
    /usr/share/icons/hicolor/256x256/apps/kestrava.png; do
    [ -e "$file" ] || fail "$file is not installed"
done
grep -qx 'Categories=Education;Utility;' /usr/share/applications/kestrava.desktop ||
    fail "the desktop entry lacks its categories"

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
