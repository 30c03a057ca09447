#!/bin/sh
# Runs a command with an audio device that plays into nothing: a pulseaudio server of its own with
# a null sink, in a private runtime folder that is removed afterwards.
set -eu
runtime=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$runtime"' EXIT
HOME="$runtime" XDG_RUNTIME_DIR="$runtime" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no -L module-null-sink \
    -L "module-native-protocol-unix socket=$runtime/native auth-anonymous=1" >/dev/null 2>&1 &
server=$!
tries=0
while [ ! -S "$runtime/native" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "pulseaudio did not start" >&2
        exit 1
    fi
    sleep 0.1
done
PULSE_SERVER="unix:$runtime/native" XDG_RUNTIME_DIR="$runtime" "$@"
