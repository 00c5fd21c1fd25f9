#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, if any are missing.
set -eu

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev qt6-base-dev libsdl2-dev libpng-dev
          z80asm sdcc xvfb xauth xdotool ffmpeg sox
          clang libclang-rt-14-dev  # the fuzz targets (tests/fuzz/run.sh)
          emscripten nodejs node-terser chromium  # the web page (`make web`) and its browser tests
          dpkg-dev appstream desktop-file-utils lintian debootstrap man-db)  # `make package`, its checks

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
