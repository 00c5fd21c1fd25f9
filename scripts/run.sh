#!/usr/bin/env bash
# Starts the desktop program; without a display (or before it is built) falls back to the
# headless runner and prints the machine's display.
set -u
bin="$1"
if [ -x "$bin/x07" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    "$bin/x07" && exit 0
    status=$?
    echo "x07 exited with status $status; showing the display through x07-headless instead." >&2
fi
if [ -x "$bin/x07-headless" ]; then
    [ -x "$bin/x07" ] || echo "The desktop program x07 is not built yet; running x07-headless." >&2
    [ -x "$bin/x07" ] && echo "No display found; running x07-headless." >&2
    exec "$bin/x07-headless" --frames 120 --print-screen
fi
echo "Neither x07 nor x07-headless is built yet." >&2
exit 1
