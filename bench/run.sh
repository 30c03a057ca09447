#!/usr/bin/env bash
# Builds the release preset and runs every benchmark. Not a test: it prints figures.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
exec /usr/bin/python3 bench/run.py build/release
