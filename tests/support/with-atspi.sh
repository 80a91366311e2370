#!/bin/sh
# Runs a command on a private D-Bus session with the AT-SPI accessibility bus
# switched on, as it is while a screen reader runs: Qt's AT-SPI bridge then
# turns accessibility on and delivers the accessibility events.
set -u
# shellcheck disable=SC2016
exec dbus-run-session -- sh -c '
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null || exit 1
    exec "$@"' sh "$@"
