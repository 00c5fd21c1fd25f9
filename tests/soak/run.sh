#!/usr/bin/env bash
# Soak: x07-headless from the sanitizer build (AddressSanitizer with LeakSanitizer) runs the open
# firmware (OPEN X-07 BASIC) at x16 for an emulated hour, twice: first typing a program and
# saving it on the tape as a listing again and again, then loading the copies back one after
# the other and listing them. The resident memory of each run
# is sampled while it runs and printed with its peak; the script fails on a sanitizer report, a
# failed run, a tape that is not what was saved, or memory that keeps growing after the start.
# Usage: tests/soak/run.sh [MINUTES]   (emulated minutes per run, default 60; BUILD_DIR
# defaults to build-asan, which `make build-asan` makes)
set -u
cd "$(dirname "$0")/../.."
minutes=${1:-60}
build=${BUILD_DIR:-build-asan}
headless="$build/bin/x07-headless"
firmware="$build/firmware"
if [ ! -x "$headless" ] || [ ! -f "$firmware/BASIC.ROM" ]; then
    echo "soak: no $headless or open firmware in $firmware (run make build-asan)" >&2
    exit 2
fi
work=$(mktemp -d /tmp/x07-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT
budget=$((minutes * 60 * 60)) # frames

# Frames the paste needs for a text: 10 per character, 30 per line end.
cost() {
    local text=$1 ends=${1//[^$'\r']/}
    echo $((10 * ${#text} + 20 * ${#ends}))
}

# Repeats the cycle until the budget is used up (at most max times); sets `script` and `count`.
fill() {
    local cycle=$1 max=$2 each
    each=$(cost "$cycle")
    count=$((budget / each))
    [ "$count" -le "$max" ] || count=$max
    script=$(for ((i = 0; i < count; i++)); do printf '%s' "$cycle"; done)
}

# Runs x07-headless with the arguments, sampling its resident memory every 10 seconds.
# Prints the samples and the peak; fails on a non-zero status or a sanitizer report.
soak_run() {
    local name=$1 log="$work/$1.log" samples="$work/$1.rss"
    shift
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 "$headless" --rom-dir "$firmware" --speed 16 \
        --clock "2024-03-06 14:30:00" "$@" >"$work/$name.out" 2>"$log" &
    local pid=$! start=$SECONDS
    : >"$samples"
    while kill -0 "$pid" 2>/dev/null; do
        local rss
        rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null)
        [ -n "$rss" ] && echo "$((SECONDS - start)) $rss" >>"$samples"
        sleep 10
    done
    wait "$pid"
    local status=$?
    echo "$name: exit $status after $((SECONDS - start)) s; resident memory (s KB):"
    awk '{printf "  %5d s %7d KB\n", $1, $2}' "$samples"
    awk 'NR == 1 {first = $2} {if ($2 > peak) peak = $2} END {
        printf "  peak %d KB", peak
    }' "$samples"
    echo
    if [ "$status" -ne 0 ] || grep -q "Sanitizer" "$log"; then
        echo "$name: FAILED" >&2
        head -40 "$log" >&2
        return 1
    fi
    # After the first fifth of the run memory stays within 2 MB of where it was then.
    awk -v name="$name" '{t[NR] = $2} END {
        if (NR < 5) exit 0
        base = t[int(NR / 5) + 1]; top = 0
        for (i = int(NR / 5) + 1; i <= NR; i++) if (t[i] > top) top = t[i]
        printf "  growth after the first fifth: %d KB\n", top - base
        if (top - base > 2048) { print name ": memory keeps growing" > "/dev/stderr"; exit 1 }
    }' "$samples"
}

status=0
program=$'10 REM soak line one\r20 PRINT "second line 12345"\r'
fill $'NEW\r'"$program"$'SAVE "SOAK",A\rLIST\rTIME\rCLS\r' 1000000
saves=$count
echo "saving: $saves programs in $budget frames"
soak_run save --type "$script" --frames 60 --rec-tape "$work/soak.cas" || status=1
entry="UUUUUUUUX07ASOAK    $program"$'\x1a'
expected=$((saves * ${#entry}))
size=$(stat -c %s "$work/soak.cas" 2>/dev/null || echo 0)
echo "tape: $size bytes (expected $expected)"
[ "$size" -eq "$expected" ] || { echo "soak: the tape is not what was saved" >&2; status=1; }

fill $'LOAD "SOAK"\rLIST\rTIME\rBEEP 880,1\rCLS\r' "$saves"
echo "loading: $count programs in $budget frames"
soak_run load --type "$script" --frames 60 --play-tape "$work/soak.cas" --print-screen || status=1

[ "$status" -eq 0 ] && echo "soak: no leak, no sanitizer report, memory flat"
exit $status
