#!/usr/bin/env bash
# Runs a Windows program of this build under Wine in the build's prefix.
#   wine_run.sh BUILD_DIR PROGRAM.exe [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_env.sh" "$1"
shift
exec wine "$@"
