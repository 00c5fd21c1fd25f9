#!/usr/bin/env bash
# Checks that no source file includes a file of a layer above its own, and that only the platform
# layers include Qt, SDL or the browser's interfaces. Usage: check-layers.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"

# The layers from the bottom up; the subfolders of host/ share one layer below HOST.
rank() {
    case "$1" in
        src/common/*) echo 0 ;;
        src/state/*) echo 1 ;;
        src/device/*) echo 2 ;;
        src/cpu/*) echo 3 ;;
        src/x07/*) echo 4 ;;
        src/debug/*) echo 5 ;;
        src/time/*) echo 5 ;;
        src/host/*/*) echo 6 ;;
        src/host/*) echo 7 ;;
        src/app/*) echo 8 ;;
        src/platform/*) echo 9 ;;
        tools/*) echo 10 ;;
        *) echo 11 ;;
    esac
}

failures=0
quoted='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
system='^[[:space:]]*#[[:space:]]*include[[:space:]]*<((Q|SDL|emscripten)[^>]*)>'
while IFS= read -r file; do
    own=$(rank "$file")
    while IFS= read -r line; do
        if [[ $line =~ $quoted ]]; then
            target=${BASH_REMATCH[1]}
            if [ -e "src/$target" ] && [ "$(rank "src/$target")" -gt "$own" ]; then
                echo "$file includes $target, a layer above its own"
                failures=$((failures + 1))
            fi
        elif [[ $line =~ $system ]] && [ "$own" -lt 9 ]; then
            echo "$file includes <${BASH_REMATCH[1]}>, which only a platform layer may use"
            failures=$((failures + 1))
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find src tools -name '*.h' -o -name '*.cpp' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) break the layering"
    exit 1
fi
echo "layering: every include points to the same layer or one below"
