#!/usr/bin/env bash
# Sets up a Debian 12 machine for Mirator, then builds and runs the program or every test.
#   ./build.sh run    install what is missing, build (release) and start the program
#   ./build.sh test   install what is missing, build and run every test, also under the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins
    libgtest-dev
    fonts-liberation fonts-dejavu-core
    libxcb1-dev libsm-dev
    dpkg-dev file appstream
    xvfb xauth xdotool x11-utils imagemagick python3 python3-pil python3-xlib openbox wmctrl pulseaudio
)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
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
    install_missing
    build release
    exec ./build/release/mirator
    ;;
test)
    install_missing
    build release
    ctest --preset release
    build sanitize
    ctest --preset sanitize
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
