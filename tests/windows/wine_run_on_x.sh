#!/usr/bin/env bash
# Runs a Windows program of this build under Wine on an X server of its own with openbox: Wine
# needs a display for windows, and a window manager to hide and destroy them without delay.
#   wine_run_on_x.sh BUILD_DIR PROGRAM.exe [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
shift

numberFile="$(mktemp)"
xvfb=""
openbox=""
cleanup() {
    [ -n "$openbox" ] && kill "$openbox" 2>/dev/null && wait "$openbox" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -f "$numberFile"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 1600x900x24 -nolisten tcp 5>"$numberFile" 2>/dev/null &
xvfb=$!
for _ in $(seq 600); do
    [ -s "$numberFile" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$numberFile")"
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done

status=0
"$here/wine_run.sh" "$build" "$@" || status=$?
exit "$status"
