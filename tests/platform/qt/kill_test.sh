#!/bin/bash
# Nothing lost to a kill, nor to a second copy: the real program in a virtual X display gets a
# line typed on its keyboard, runs on past the interval at which the kept machine is written,
# and is killed with SIGKILL (so it never reaches its own close). A second copy started in the
# same folder meanwhile says that another copy keeps the machine, gets a line of its own, and
# closes after the first one died (the folder's lock is free by then). Started again, the program
# shows the first copy's line on its screen. Screens are read through the control port.
set -u
x07="$1"
firmware="$2"
. "$(dirname "$0")/xvfb_setup.sh"
xvfb_setup "$x07" python3
for image in BASIC FONT TV APP; do
    [ -f "$firmware/$image.ROM" ] && cp "$firmware/$image.ROM" "$work/"
done

cat >"$work/inner.sh" <<'INNER'
set -u
cd "$1"
# The copies still running when the test ends (on a failure) end with it.
started=()
trap 'kill "${started[@]}" 2>/dev/null; wait' EXIT
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# start_x07 PORT: sets pid and window.
start_x07() {
    SDL_AUDIODRIVER=dummy ./x07 --control-port "$1" 2>>x07.err &
    pid=$!
    started+=("$pid")
    wait_for_window 'CANON X-07 - [0-9]+ fps' "$pid" || { echo "FAIL: no window"; cat x07.err; exit 1; }
}
# screen_shows PORT TEXT: waits up to 10 s for the screen to show the text; prints the screen's
# lines as it last was.
screen_shows() {
    python3 - "$1" "$2" <<'PY'
import json, socket, sys, time
port, text = int(sys.argv[1]), sys.argv[2]
lines = []
for _ in range(100):
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=2) as s:
            s.sendall(b'screen\n')
            lines = json.loads(s.makefile(encoding='utf-8').readline())['screen']
        if any(text in line for line in lines):
            sys.exit(0)
    except (OSError, ValueError, KeyError):
        pass
    time.sleep(0.1)
print('\n'.join(lines))
sys.exit(1)
PY
}

# type_line TEXT: into the window's machine, Return after it.
type_line() {
    xdotool windowfocus --sync "$window" type --delay 60 "$1"
    xdotool key --delay 60 Return
}

port=$(free_port)
start_x07 "$port"
first=$pid
type_line 'kept 1234'
screen_shows "$port" 'KEPT 1234' >/dev/null ||
    { echo "FAIL: the line typed is not on the screen"; exit 1; }

second_port=$(free_port)
start_x07 "$second_port"
second=$pid
second_window=$window
wait_for_window '^CANON X-07$' "$second" ||
    { echo "FAIL: the second copy did not say that another copy keeps the machine"; exit 1; }
window=$second_window
type_line 'other 99'
screen_shows "$second_port" 'OTHER 99' >/dev/null ||
    { echo "FAIL: the line typed into the second copy is not on its screen"; exit 1; }

# The kept machine is written every 5 s while it changes: this waits past one write.
sleep 7
{ kill -KILL "$first"; wait "$first"; } 2>/dev/null
kill -TERM "$second"
wait "$second" || { echo "FAIL: the second copy did not close cleanly"; exit 1; }

start_x07 "$port"
if ! shown=$(screen_shows "$port" 'KEPT 1234'); then
    echo "FAIL: after kill -9, the second copy's close and a new start, the screen shows:"
    echo "$shown"
    exit 1
fi
kill -TERM "$pid"
wait "$pid"
INNER

in_xvfb "$work/inner.sh" "$work" || exit 1
echo "PASS: the line typed before kill -9 is on the screen at the next start, the second copy's is not"
