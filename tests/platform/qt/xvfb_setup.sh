# Sourced by the tests that run the desktop program in a virtual X display.

xvfb_helpers=${BASH_SOURCE[0]}

# xvfb_setup X07 TOOL...: skips the test (exit 77) when Xvfb, xauth, xdotool or one of the other
# tools named is missing; otherwise makes the test's folder $work (removed when the test ends)
# with a copy of the program in it, so that its settings are kept there.
xvfb_setup() {
    local program=$1 tool
    shift
    for tool in xvfb-run Xvfb xauth xdotool "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$program" "$work/x07"
}

# in_xvfb SCRIPT ARGUMENT...: runs the script in a virtual display of 800 x 600, with these
# functions defined in it too.
in_xvfb() {
    xvfb-run -a -s "-screen 0 800x600x24" bash -c '. "$0"; . "$@"' "$xvfb_helpers" "$@"
}

# wait_for_window PATTERN [PID]: waits up to 10 s for a window whose name matches the pattern
# (of that process when given) and sets window to it; false when none appeared.
wait_for_window() {
    local _ of=()
    [ $# -gt 1 ] && of=(--all --pid "$2")
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search "${of[@]}" --name "$1" 2>/dev/null | head -1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    return 1
}
