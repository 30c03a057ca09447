#!/usr/bin/env bash
# Sets up a Debian 12 machine for Mirator, then builds and runs the program or every test.
#   ./build.sh run    install what is missing, build (release) and start the program
#   ./build.sh test   install what is missing, build and run every test, also under the sanitizers,
#                     then build Mirator.exe for Windows and run its tests under Wine, then the
#                     site for the browser and its tests under node and in three browser engines
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libpulse-dev
    libgtest-dev librapidcheck-dev
    fonts-liberation fonts-dejavu-core
    libxcb1-dev libsm-dev
    dpkg-dev file appstream
    xvfb xauth xdotool x11-utils imagemagick python3 python3-pil python3-xlib openbox wmctrl pulseaudio
)

# The Windows program: the 32-bit cross compiler (posix threads, for GoogleTest's std::mutex), the
# GoogleTest sources to build with it, 32-bit Wine under a window manager to run it, and what
# makes its icon from the SVG and its installer.
windows_packages=(
    g++-mingw-w64-i686-posix googletest
    wine wine32:i386 openbox
    librsvg2-bin icoutils nsis
)

# The browser build: emscripten (with node), the icon's renderer, and the three browser engines
# of the end-to-end tests: headless Chromium with its WebDriver, Firefox ESR (driven over
# WebDriver BiDi by an npm package the build installs with npm), and WebKitGTK's WebDriver with its
# browser under Xvfb; a sound server with a null sink for the sound scenario.
web_packages=(
    emscripten nodejs librsvg2-bin zip
    chromium chromium-driver python3-selenium python3-pil python3-xlib
    firefox-esr webkit2gtk-driver xvfb xauth pulseaudio
)
# Debian's nodejs comes without npm; a nodejs that brings its own npm must not be replaced.
command -v npm >/dev/null || web_packages+=(npm)

install_missing() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    # wine32 is an i386 package; plain wine alone would bring the 64-bit Wine instead.
    if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

case "${1:-}" in
run)
    install_missing "${packages[@]}"
    build release
    exec ./build/release/mirator
    ;;
test)
    install_missing "${packages[@]}"
    build release
    ctest --preset release
    build sanitize
    ctest --preset sanitize
    install_missing "${windows_packages[@]}"
    build windows
    # The Wine prefix and its server exist before ctest lists the tests under Wine.
    tests/windows/wine_prefix.py build/windows
    ctest --preset windows
    # The site for the browser: the core's tests under node, the page in Chromium, Firefox ESR
    # and WebKitGTK.
    install_missing "${web_packages[@]}"
    build web
    cmake --build --preset web --target package
    ctest --preset web
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
