#!/bin/sh
# Runs a command with a private PulseAudio server whose default sink is a
# null sink, reached through PULSE_SERVER, so that a benchmark of the real
# program sounds its clips without a sound card and without anyone's own
# server. The server goes when the command ends.
set -u
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

cat >"$dir/server.pa" <<EOF
load-module module-null-sink sink_name=kestrava_null rate=44100 channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
set-default-sink kestrava_null
EOF
PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir \
    pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    >"$dir/server.log" 2>&1 &
server=$!

PULSE_SERVER=unix:$dir/native
export PULSE_SERVER
i=0
while ! pactl info >/dev/null 2>&1 && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start" >&2; cat "$dir/server.log" >&2; exit 1; }
"$@"
