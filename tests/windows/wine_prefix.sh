#!/usr/bin/env bash
# Makes the Wine prefix of a build folder and keeps a Wine server running for it. Run it through
# wine_prefix.py, which gives Wine an X server as large as the tests' screen.
#   DISPLAY=... wine_prefix.sh BUILD_DIR [DPI]
# A prefix made with a DPI other than 96 keeps it: Windows scales its screen to that density.
set -euo pipefail
: "${DISPLAY:?Wine needs the display that wine_prefix.py gives it}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_env.sh" "$(cd "$1" && pwd)"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
    # No sound device messages on stderr.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f </dev/null >/dev/null 2>&1
    if [ -n "${2:-}" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f \
            </dev/null >/dev/null 2>&1
    fi
    wineserver -w </dev/null >/dev/null 2>&1
fi
# A second persistent server for the same prefix exits at once.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1
