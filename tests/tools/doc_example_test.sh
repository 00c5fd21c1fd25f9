#!/bin/bash
# Runs the complete example of docs/testing-programs.md as it stands: the ```sh block after the
# line "<!-- example -->", in a scratch directory, with the built x07-headless and open firmware.
# Usage: doc_example_test.sh DOC X07_HEADLESS FIRMWARE_DIR
set -eu
doc=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
awk '/<!-- example -->/ {found = 1; next}
     found && /^```sh$/ {inside = 1; next}
     inside && /^```$/ {exit}
     inside {print}' "$doc" > "$scratch/example.sh"
if [ ! -s "$scratch/example.sh" ]; then
    echo "FAIL: no example script in $doc"
    exit 1
fi
cd "$scratch"
X07=$2 ROMS=$3 sh ./example.sh
