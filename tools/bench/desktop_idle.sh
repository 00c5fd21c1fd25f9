#!/usr/bin/env bash
# Figures, not a test: what the desktop program costs at rest. Runs x07 with the open firmware
# at x1, idle at its prompt, in a virtual X display for SECONDS (10 unless given) after it has
# settled, reads the CPU time the program used from /proc, and prints it as a share of one core
# beside x07-bench's figures for the machine alone.
# Usage: desktop_idle.sh BIN_DIR [SECONDS]
set -eu
bin=$(cd "$1" && pwd)
seconds=${2:-10}
for tool in xvfb-run Xvfb xauth; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin/x07" "$work/"
for image in BASIC FONT TV APP; do
    [ -f "$bin/../firmware/$image.ROM" ] && cp "$bin/../firmware/$image.ROM" "$work/"
done

cat >"$work/inner.sh" <<'INNER'
set -eu
cd "$1"
SDL_AUDIODRIVER=dummy ./x07 2>x07.err &
pid=$!
sleep 3 # started, the firmware at its prompt
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
start=$(date +%s.%N)
sleep "$2"
after=$(ticks)
end=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid" || true
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
    'BEGIN { printf "desktop x1 idle: %.2f%% of a core (%.2f s of CPU in %.1f s, under Xvfb)\n",
             100 * t / hz / (e - s), t / hz, e - s }'
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/inner.sh" "$work" "$seconds"
"$bin/x07-bench" --no-exerciser | grep '^machine'
