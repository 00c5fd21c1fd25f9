#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), all at once.
# The seed corpus in tests/fuzz/corpus/NAME is copied to a working corpus that grows in
# BUILD_DIR/fuzz/NAME; a finding is written there as crash-*, leak-*, timeout-* or oom-*, and the
# script then exits non-zero. Each target's last figures (executions per second, coverage) are
# printed at the end.
# Usage: tests/fuzz/run.sh [SECONDS] [TARGET...]   (BUILD_DIR defaults to build-fuzz, JOBS to 4)
set -u
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(machine ports settings paste tape)
build=${BUILD_DIR:-build-fuzz}
jobs=${JOBS:-4}

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DX07_FUZZ=ON \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 2; }
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" open_firmware \
    >"$build/build.log" 2>&1 || { tail -40 "$build/build.log" >&2; exit 2; }

# The largest input of each target: the machine takes a system image and a script after it,
# the tape files long enough to pass a block.
max_len() {
    case "$1" in
        machine) echo 21504 ;;
        tape) echo 70000 ;;
        *) echo 4096 ;;
    esac
}

work="$build/fuzz"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t/corpus" "$work/$t/findings"
    cp -n tests/fuzz/corpus/"$t"/* "$work/$t/corpus/" 2>/dev/null
    # The built open firmware is the best start for the whole machine.
    if [ "$t" = machine ] && [ -f "$build/bin/BASIC.ROM" ]; then
        cp "$build/bin/BASIC.ROM" "$work/$t/corpus/built-firmware"
    fi
    "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$t/findings/" \
        "$work/$t/corpus" >"$work/$t/log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    wait "${pids[$i]}"
    rc=$?
    findings=$(find "$work/$t/findings" -type f | wc -l)
    stats=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$work/$t/log" | tail -1)
    eps=$(grep -E '^stat::average_exec_per_sec' "$work/$t/log" | awk '{print $2}')
    echo "fuzz $t: exit $rc, $findings finding(s), ${eps:-?} exec/s; last: $stats"
    if [ "$rc" -ne 0 ] || [ "$findings" -gt 0 ]; then
        status=1
        grep -E 'ERROR|SUMMARY|property broken' "$work/$t/log" | head -5
        find "$work/$t/findings" -type f | head -5
    fi
done
exit $status
