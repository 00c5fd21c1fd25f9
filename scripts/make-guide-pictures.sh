#!/usr/bin/env bash
# Makes the pictures of docs/user-guide.md: the display as x07-headless shows it, running the
# open firmware at a fixed clock, so that every run makes the same pictures. Rerun it whenever
# the firmware or the screen's drawing changes, and commit docs/pictures/.
# Usage: scripts/make-guide-pictures.sh [BUILD_DIR [FIRMWARE_DIR]]
#   (default: build, made by `make build`, and its open firmware in BUILD_DIR/firmware)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build}"
runner="$build/bin/x07-headless"
firmware="${2:-$build/firmware}"
out=docs/pictures
clock="2027-01-04 10:07:00"
ready="> " # what the firmware shows when it waits for a command

[ -x "$runner" ] || { echo "error: no $runner: run make build first" >&2; exit 1; }
mkdir -p "$out"

# picture NAME [TEXT-TO-TYPE [TEXT-TO-WAIT-FOR]]: the screen once the firmware is ready, the
# text typed and the text waited for, then half a second more.
picture() {
    local args=(--rom-dir "$firmware" --clock "$clock" --until-text "$ready")
    [ -n "${2:-}" ] && args+=(--type "$2")
    [ -n "${3:-}" ] && args+=(--until-text "$3")
    "$runner" "${args[@]}" --frames 30 --scale 4 --screenshot "$out/$1.png"
    echo "made $out/$1.png"
}

picture start-up
picture help $'HELP\n' 'TEXT LIST'
picture draw $'DRAW\n'
picture text $'TEXT\nHELLO, X-07\nA POCKET COMPUTER\n\nLIST\n' 'A POCKET COMPUTER'
picture font $'FONT\n' 'USER CHAR'
