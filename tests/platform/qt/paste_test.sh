#!/bin/bash
# A text of about 2,000 characters typed into the open firmware by the real program in a virtual
# X display: given on the command line (typed as a paste), it must be on the machine character
# for character, read back from the transcript saved with Ctrl+Shift+S. Prints the wall time the
# typing took (a figure, not a limit).
set -u
x07="$1"
firmware="$2"
. "$(dirname "$0")/xvfb_setup.sh"
xvfb_setup "$x07" python3
cp "$firmware/BASIC.ROM" "$firmware/TV.ROM" "$firmware/APP.ROM" "$firmware/FONT.ROM" "$work/"
# Lines that fit the screen line after the BASIC's prompt (18 characters), with every printable
# character of the paste's table; the same listing as the page's test. None is a statement: each
# is answered with an error and stays in the transcript as typed, after the prompt.
python3 - "$work/listing.txt" <<'PY'
import sys
signs = '!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~abcdefghijklmnopqrstuvwxyz'
lines, total, n = [], 0, 0
while total < 2000:
    at = (n * 7) % (len(signs) - 12)
    line = 'L%03d %s' % (n, signs[at:at + 12].rstrip())
    lines.append(line)
    total += len(line) + 1
    n += 1
open(sys.argv[1], 'w').write('\n'.join(lines) + '\n')
PY

cat >"$work/inner.sh" <<'INNER'
set -u
cd "$1"
start=$(date +%s%N)
SDL_AUDIODRIVER=dummy ./x07 --rom-dir "$1" listing.txt 2>x07.err &
pid=$!
wait_for_window 'CANON X-07' || { echo "FAIL: no window"; cat x07.err; kill "$pid"; exit 1; }
# The title says "typing" while the text is typed flat out, and frames per second after.
typed=""
for _ in $(seq 1 1200); do
    title=$(xdotool getwindowname "$window")
    case "$title" in
    *typing*) typed=yes ;;
    *fps*) [ -n "$typed" ] && break ;;
    esac
    sleep 0.05
done
end=$(date +%s%N)
[ -n "$typed" ] || { echo "FAIL: the title never said 'typing' ($title)"; kill "$pid"; exit 1; }
echo "typed in $(( (end - start) / 1000000 )) ms of wall time (from the start of the program)"
xdotool windowfocus --sync "$window" key ctrl+shift+s
for _ in $(seq 1 50); do
    dialog=$(xdotool search --name 'Save Transcript' 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || { echo "FAIL: no Save Transcript dialog"; kill "$pid"; exit 1; }
sleep 0.3
xdotool windowfocus --sync "$dialog" key ctrl+a type "$1/transcript.txt"
xdotool key Return
for _ in $(seq 1 50); do
    [ -s transcript.txt ] && break
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
INNER

in_xvfb "$work/inner.sh" "$work" || exit 1
[ -s "$work/transcript.txt" ] || { echo "FAIL: no transcript saved"; exit 1; }
python3 - "$work/listing.txt" "$work/transcript.txt" <<'PY'
import sys
listing = open(sys.argv[1]).read().split('\n')[:-1]
echoed = [l[2:] for l in open(sys.argv[2], encoding='utf-8').read().split('\n') if l.startswith('> ')]
if echoed != listing:
    wrong = next((i for i, (a, b) in enumerate(zip(echoed, listing)) if a != b), min(len(echoed), len(listing)))
    print('FAIL: line %d typed as %r, the file has %r (%d lines echoed of %d)' % (
        wrong + 1, echoed[wrong] if wrong < len(echoed) else None,
        listing[wrong] if wrong < len(listing) else None, len(echoed), len(listing)))
    sys.exit(1)
print('%d characters in %d lines on the machine, every one right' % (
    sum(len(l) + 1 for l in listing), len(listing)))
PY
