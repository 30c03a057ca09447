# WebAssembly with Debian's emscripten. Its own platform file, plus what it lacks here.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc runs node for its optimisers; Debian's node looks for their modules only here.
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Test programs run under node. Its global fetch cannot load the .wasm beside a test from a path,
# and the platform file's default flag is gone from current node.
find_program(MIRATOR_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRATOR_NODE} --no-experimental-fetch
    CACHE STRING "Runs a test program" FORCE)
