#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), as many at once
# as there are cores to spare (the cores less the load of the last minute; FUZZ_JOBS sets it), the
# next one starting as one ends. Every PROGRESS seconds (default 30) it prints a line for each
# target running: its executions, coverage and executions per second so far.
# The seed corpus in tests/fuzz/corpus/NAME is copied to a working corpus that grows in
# BUILD_DIR/fuzz/NAME; a finding is written there as crash-*, leak-*, timeout-* or oom-*, and the
# script then exits non-zero. Each target's figures are printed as it ends.
# Usage: tests/fuzz/run.sh [SECONDS] [TARGET...]   (BUILD_DIR defaults to build-fuzz, JOBS, the
# build's parallel jobs, to 4)
set -u
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(machine ports settings paste tape state_raw state_fields ini
                                     typing screen_text disassembler conditions stepping
                                     command_line recording symbols control basic)
build=${BUILD_DIR:-build-fuzz}
jobs=${JOBS:-4}
progress=${PROGRESS:-30}

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
cores=$(nproc)
load=$(cut -d' ' -f1 /proc/loadavg)
spare=$(awk -v c="$cores" -v l="$load" 'BEGIN { s = int(c - l); print s < 1 ? 1 : s }')
at_once=${FUZZ_JOBS:-$spare}
echo "fuzz: ${#targets[@]} target(s) of ${seconds} s each, $at_once at once" \
     "($cores cores, load $load)"

mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DX07_FUZZ=ON \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 2; }
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" open_firmware open_basic \
    >"$build/build.log" 2>&1 || { tail -40 "$build/build.log" >&2; exit 2; }

# The largest input of each target: the machine takes a system image and a script after it,
# the tape files long enough to pass a block, the state targets whole states; the BASIC and the
# control protocol a dozen lines.
max_len() {
    case "$1" in
        basic | control) echo 400 ;;
        machine) echo 21504 ;;
        tape) echo 70000 ;;
        state_raw | recording) echo 131072 ;;
        screen_text) echo 5888 ;;
        stepping) echo 4200 ;;
        *) echo 4096 ;;
    esac
}

# The last status line of a target's log: "#123 pulse cov: 456 ft: 789 corp: ... exec/s: 100".
last_status() {
    grep -aE '^#[0-9]+' "$work/$1/log" 2>/dev/null | tail -1
}

work="$build/fuzz"
start_target() {
    local t=$1
    mkdir -p "$work/$t/corpus" "$work/$t/findings"
    cp -n tests/fuzz/corpus/"$t"/* "$work/$t/corpus/" 2>/dev/null
    # The built open firmware is the best start for the whole machine.
    if [ "$t" = machine ] && [ -f "$build/bin/BASIC.ROM" ]; then
        cp "$build/bin/BASIC.ROM" "$work/$t/corpus/built-firmware"
    fi
    # The slow targets (a few executions a second) take inputs of any length from the start.
    local lengths=()
    case "$t" in basic | control) lengths=(-len_control=0) ;; esac
    "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=30 \
        "${lengths[@]}" \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$t/findings/" \
        "$work/$t/corpus" >"$work/$t/log" 2>&1 &
    pid_of[$t]=$!
}

report() {
    local t=$1 rc=$2
    local findings eps status
    findings=$(find "$work/$t/findings" -type f | wc -l)
    eps=$(grep -aE '^stat::average_exec_per_sec' "$work/$t/log" | awk '{print $2}')
    status=$(last_status "$t")
    echo "fuzz $t: exit $rc, $findings finding(s), ${eps:-?} exec/s; last: $status"
    if [ "$rc" -ne 0 ] || [ "$findings" -gt 0 ]; then
        failed=1
        grep -aE 'ERROR|SUMMARY|property broken' "$work/$t/log" | head -5
        find "$work/$t/findings" -type f | head -5
    fi
}

declare -A pid_of=()
failed=0
queue=("${targets[@]}")
last_progress=$SECONDS
while [ ${#queue[@]} -gt 0 ] || [ ${#pid_of[@]} -gt 0 ]; do
    while [ ${#queue[@]} -gt 0 ] && [ ${#pid_of[@]} -lt "$at_once" ]; do
        start_target "${queue[0]}"
        echo "fuzz ${queue[0]}: started"
        queue=("${queue[@]:1}")
    done
    sleep 1
    for t in "${!pid_of[@]}"; do
        if ! kill -0 "${pid_of[$t]}" 2>/dev/null; then
            wait "${pid_of[$t]}"
            rc=$?
            unset "pid_of[$t]"
            report "$t" "$rc"
        fi
    done
    if [ $((SECONDS - last_progress)) -ge "$progress" ] && [ ${#pid_of[@]} -gt 0 ]; then
        last_progress=$SECONDS
        for t in "${!pid_of[@]}"; do
            echo "fuzz $t: $(last_status "$t")"
        done
    fi
done
exit $failed
