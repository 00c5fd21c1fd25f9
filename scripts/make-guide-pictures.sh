#!/usr/bin/env bash
# Makes the pictures of docs/user-guide.md: the display as x07-headless shows it, running our
# firmware at a fixed clock, so that every run makes the same pictures. Rerun it whenever the
# firmware or the screen's drawing changes, and commit docs/pictures/.
# Usage: scripts/make-guide-pictures.sh [BUILD_DIR]   (default: build, made by `make build`)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build}"
runner="$build/bin/x07-headless"
firmware="$build/firmware" # the open firmware, OPEN X-07 BASIC
out=docs/pictures
clock="2027-01-04 10:07:00"
ready="> " # what it shows when it waits for a line

[ -x "$runner" ] || { echo "error: no $runner: run make build first" >&2; exit 1; }
mkdir -p "$out"

# picture FIRMWARE NAME [TEXT-TO-TYPE [TEXT-TO-WAIT-FOR]]: the screen once the firmware is
# ready, the text typed and the text waited for, then half a second more.
picture() {
    local args=(--rom-dir "$1" --clock "$clock" --until-text "$ready")
    [ -n "${3:-}" ] && args+=(--type "$3")
    [ -n "${4:-}" ] && args+=(--until-text "$4")
    "$runner" "${args[@]}" --frames 30 --scale 4 --screenshot "$out/$2.png"
    echo "made $out/$2.png"
}

picture "$firmware" start-up
picture "$firmware" basic-program $'10 FOR I=1 TO 2\n20 PRINT I;"SQUARED IS";I*I\n30 NEXT I\nRUN\n' \
    'SQUARED IS 4'
picture "$firmware" basic-graphics \
    $'10 CLS\n20 FOR R=3 TO 11 STEP 4:CIRCLE (60,11),R:NEXT R\n30 LINE (0,23)-(119,0)\n40 GOTO 40\nRUN\n{WAIT 60}'
picture "$firmware" clock $'CLS\nTIME\n' '2027-'
