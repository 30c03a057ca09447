#!/usr/bin/env bash
# Builds the release preset and runs every benchmark. Not a test: it prints figures.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
/usr/bin/python3 bench/run.py build/release
# The site in the browser, where the web preset has been built.
if [ -f build/web/site/mirator.wasm ]; then
    /usr/bin/python3 bench/web/web_bench.py build/web
fi
