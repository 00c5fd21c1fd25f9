#!/usr/bin/env bash
# Installs the Debian packages a command needs, if any are missing. Usage:
#   install-deps.sh build   what `make build` and `make run` need: the native build
#   install-deps.sh web     that and emscripten with node, for `make web`
#   install-deps.sh         everything `make test` uses (the above, the fuzz targets' clang,
#                           the browser tests' Chromium, the desktop smoke test's X tools, the
#                           package checks)
set -eu

build=(cmake g++ make pkg-config libgtest-dev libgmock-dev qt6-base-dev libsdl2-dev libpng-dev
       z80asm sdcc)
web=(emscripten nodejs node-terser)
tests=(xvfb xauth xdotool ffmpeg sox  # the desktop program in a virtual display, captures
       clang libclang-rt-14-dev  # the fuzz targets (tests/fuzz/run.sh)
       chromium  # the page's browser tests
       dpkg-dev appstream desktop-file-utils lintian debootstrap man-db)  # `make package`, its checks

case "${1:-all}" in
    build) packages=("${build[@]}") ;;
    web) packages=("${build[@]}" "${web[@]}") ;;
    all) packages=("${build[@]}" "${web[@]}" "${tests[@]}") ;;
    *) echo "usage: install-deps.sh [build|web]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
    apt_get=(sudo apt-get)
else
    echo "error: these packages are missing and cannot be installed without root or sudo:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run make again." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq || true
if ! "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"; then
    echo "error: apt-get could not install: ${missing[*]}" >&2
    exit 1
fi
