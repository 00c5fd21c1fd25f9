#!/usr/bin/env bash
# Smoke test of the desktop program in a virtual X display: it starts with a tiny test image
# as BASIC.ROM that draws two diagonals, titles its window with the frame rate, shows the
# machine's display (checked on a screenshot), fills the screen on Alt+Enter, and closes
# cleanly on SIGTERM with its settings saved (full screen included, and the tape named on its
# command line at the top of the recent list; the speed named there lasts for that run only).
# A second run shows the display in the LCD look at the window size kept in x07.ini (checked
# on a screenshot too).
# Bad arguments end it with one line and status 2 before any window opens. Exit 77 (skipped)
# when Xvfb, xauth, xdotool or ffmpeg are missing.
set -u
x07="$1"
. "$(dirname "$0")/xvfb_setup.sh"
xvfb_setup "$x07" ffmpeg od

# The boot overlay jumps to 0xC3C3 (offset 0x13C3 of the image at 0xB000). The code sends the
# sub-processor two draw_line commands, byte by byte (port F1, then strobe bit 1 of port F5),
# and waits in a loop.
head -c 20480 /dev/zero >"$work/BASIC.ROM"
code='\xf3\x31\x00\x50\x21\xd8\xc3\x06\x0a'           # di; ld sp,5000h; ld hl,data; ld b,10
code+='\x7e\xd3\xf1\x3e\x02\xd3\xf5\x23\x10\xf6'      # send: a=(hl); out (f1); out (f5),2; djnz
code+='\x18\xfe'                                      # jr $
code+='\x14\x00\x00\x77\x1f\x14\x00\x1f\x77\x00'      # data: line 0,0-119,31; line 0,31-119,0
printf "$code" | dd of="$work/BASIC.ROM" bs=1 seek=$((0x13C3)) conv=notrunc status=none
head -c 2048 /dev/zero >"$work/FONT.ROM"
printf 'tape' >"$work/demo.cas"

fail=0
for bad in "--speed 3" "--rom-dir $work/BASIC.ROM" "--fast" "$work" "$work/missing.cas"; do
    # shellcheck disable=SC2086
    env -u DISPLAY "$work/x07" $bad >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/err")" -ne 1 ] || [ -s "$work/out" ] ||
        grep -q 'no display' "$work/err"; then
        echo "FAIL: 'x07 $bad' gave status $status and: $(cat "$work/err")"
        fail=1
    fi
done
if ! env -u DISPLAY "$work/x07" --help | grep -q '^Usage: x07 '; then
    echo "FAIL: x07 --help shows no usage"
    fail=1
fi

cat >"$work/inner.sh" <<'INNER'
set -u
cd "$1"
# Starts x07 with the arguments given and waits for its titled window: sets pid, window, X, Y,
# WIDTH, HEIGHT.
start_x07() {
    SDL_AUDIODRIVER=dummy ./x07 "$@" 2>x07.err &
    pid=$!
    if ! wait_for_window 'CANON X-07 - [0-9]+ fps \([0-9]+ %\)'; then
        echo "FAIL: no window titled 'CANON X-07 - N fps (N %)' appeared"
        cat x07.err
        kill "$pid"
        exit 1
    fi
    echo "title: $(xdotool getwindowname "$window")"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
}
# The display's top row in the window: the first dark pixel of the window's left column (the
# display's dot (0, 0) is lit, the view around the display is black; the menu bar above it is
# light). Its left column: the display is in the middle of the view, which is as wide as the
# window (wider than the display where the window is as wide as its menus).
view_top() {
    ffmpeg -loglevel error -f x11grab -video_size "1x$HEIGHT" -i "$DISPLAY+$X,$Y" \
        -frames:v 1 -pix_fmt gray -f rawvideo -y column.gray </dev/null
    od -An -v -tu1 -w1 column.gray | awk '$1 < 100 { print NR - 1; exit }'
}
view_left() { echo $((X + (WIDTH - $1) / 2)); }
stop_x07() {
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    echo "x07 exited with $status"
    [ "$status" -eq 0 ] || exit 1
}

start_x07 --speed 2 "$1/demo.cas"
top=$((Y + $(view_top)))
ffmpeg -loglevel error -f x11grab -video_size 240x64 -i "$DISPLAY+$(view_left 240),$top" -frames:v 1 \
    -pix_fmt gray -f rawvideo -y screen.gray </dev/null
ffmpeg -loglevel error -f x11grab -video_size "${WIDTH}x$HEIGHT" -i "$DISPLAY+$X,$Y" \
    -frames:v 1 -y window.png </dev/null
# Alt+Enter: the whole screen.
xdotool windowfocus --sync "$window" key alt+Return
for _ in $(seq 1 30); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x$HEIGHT" = 800x600 ] && break
    sleep 0.1
done
echo "after Alt+Enter: ${WIDTH}x$HEIGHT"
[ "${WIDTH}x$HEIGHT" = 800x600 ] || { echo "FAIL: Alt+Enter did not fill the screen"; kill "$pid"; exit 1; }
stop_x07
cp x07.cfg x07-first.cfg

# The LCD look in a window of 480 x 128 (scale 4), as x07.ini keeps them.
rm -f x07.cfg
printf 'screen_look = lcd\nwindow_width = 480\nwindow_height = 128\n' >x07.ini
start_x07
sleep 0.5
top=$((Y + $(view_top)))
ffmpeg -loglevel error -f x11grab -video_size 480x128 -i "$DISPLAY+$(view_left 480),$top" -frames:v 1 \
    -pix_fmt rgb24 -f rawvideo -y lcd.rgb </dev/null
stop_x07
INNER

in_xvfb "$work/inner.sh" "$work" || exit 1

# Each display dot is 2 x 2 pixels: dot (x, y) is the byte at row 2y, column 2x of the grab.
pixel() { od -An -tu1 -j $(($2 * 2 * 240 + $1 * 2)) -N1 "$work/screen.gray" | tr -d ' '; }
check() { # x y lit|unlit
    local value
    value=$(pixel "$1" "$2")
    if { [ "$3" = lit ] && [ "$value" -gt 64 ]; } || { [ "$3" = unlit ] && [ "$value" -lt 192 ]; }; then
        echo "FAIL: display dot ($1, $2) should be $3, its grey level is $value"
        fail=1
    fi
}
check 0 0 lit
check 119 31 lit
check 0 31 lit
check 119 0 lit
check 60 0 unlit
check 0 16 unlit
check 119 16 unlit
check 60 31 unlit
size=$(stat -c %s "$work/x07-first.cfg" 2>/dev/null || echo 0)
mode=$(od -An -tu1 -j2088 -N1 "$work/x07-first.cfg" 2>/dev/null | tr -d ' ')
speed=$(od -An -tu1 -j2084 -N1 "$work/x07-first.cfg" 2>/dev/null | tr -d ' ')
# --speed 2 lasts for that run only: the setting stays x1 (0).
if [ "$size" -ne 2100 ] || [ "$mode" != 2 ] || [ "$speed" != 0 ]; then
    echo "FAIL: x07.cfg holds $size bytes with screen mode '$mode' and speed '$speed' after the" \
        "close, not 2100 with 2 and 0"
    fail=1
fi
recent=$(dd if="$work/x07-first.cfg" bs=1 skip=4 count=260 status=none | tr -d '\0')
if [ "$recent" != "$work/demo.cas" ]; then
    echo "FAIL: the tape of the command line is not at the top of the recent list: '$recent'"
    fail=1
fi
# The LCD look: image pixel (x, y) of the 480 x 128 grab as "R G B".
rgb() { od -An -tu1 -j $((($2 * 480 + $1) * 3)) -N3 "$work/lcd.rgb" | tr -s ' ' | sed 's/^ //'; }
lcd() { # x y expected what
    local value
    value=$(rgb "$1" "$2")
    [ "$value" = "$3" ] || { echo "FAIL: LCD look pixel ($1, $2) is '$value', not the $4 '$3'"; fail=1; }
}
lcd 0 0 "38 46 42" dot       # dot (0, 0) is lit
lcd 3 0 "76 85 77" gap       # the last column of its cell
lcd 1 3 "76 85 77" gap       # and its last row
lcd 240 0 "196 206 180" ground # dot (60, 0) is not lit
[ "$fail" -eq 0 ] && echo "PASS: arguments, window, title, display, tape, clean close and the LCD look"
exit "$fail"
