#!/usr/bin/env bash
# Builds the release preset, the Windows program with its Wine prefix and the Windows benchmark's
# own programs, and runs every benchmark. Not a test: it prints figures.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
cmake --preset windows >/dev/null
cmake --build --preset windows --target mirator
/usr/bin/python3 tests/windows/wine_prefix.py build/windows
cmake -S bench/win32 -B build/windows-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
      --toolchain "$PWD/cmake/toolchains/i686-w64-mingw32.cmake" >/dev/null
cmake --build build/windows-bench
/usr/bin/python3 bench/run.py build/release
# The site in the browser, where the web preset has been built.
if [ -f build/web/site/mirator.wasm ]; then
    /usr/bin/python3 bench/web/web_bench.py build/web
fi
