#!/usr/bin/env bash
# `make install` into a fresh prefix: the programs, the open firmware in share/x07, the manual
# pages and the desktop files land there, and the installed program keeps its settings in the user's own
# folders (~/.config/x07, with ~/.local/share/x07 for the captures), never beside the executable.
set -u
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    exit 1
}
fail=0
for f in bin/x07 bin/x07-headless share/x07/{BASIC.ROM,TV.ROM,APP.ROM,FONT.ROM,BASIC.lbl} \
         share/applications/x07.desktop share/metainfo/org.x07emulator.x07.metainfo.xml \
         share/mime/packages/x07.xml share/man/man1/x07.1.gz share/man/man1/x07-headless.1.gz \
         share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/x07.png \
         share/doc/x07/copyright share/doc/x07/user-guide.md share/doc/x07/pictures/start-up.png; do
    [ -e "$prefix/$f" ] || { echo "FAIL: $f was not installed"; fail=1; }
done
for image in BASIC.ROM:20480 TV.ROM:4096 APP.ROM:8192 FONT.ROM:2048; do
    [ "$(stat -c %s "$prefix/share/x07/${image%:*}")" = "${image#*:}" ] ||
        { echo "FAIL: ${image%:*} size"; fail=1; }
done

# The installed runner takes the installed open firmware, all its images, without being told:
# the BASIC's code is in all three, and it runs to its prompt.
"$prefix/bin/x07-headless" --frames 30 --print-text >"$work/screen.txt" 2>"$work/runner.log" ||
    { echo "FAIL: the installed x07-headless"; cat "$work/runner.log"; fail=1; }
[ -s "$work/runner.log" ] && { echo "FAIL: the installed x07-headless warned:"; cat "$work/runner.log"; fail=1; }
[ "$(head -1 "$work/screen.txt")" = "OPEN X-07 BASIC 1.0 " ] && [ "$(sed -n 3p "$work/screen.txt")" = ">                   " ] ||
    { echo "FAIL: the installed runner's screen:"; cat "$work/screen.txt"; fail=1; }

mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen \
    SDL_AUDIODRIVER=dummy "$prefix/bin/x07" >"$work/x07.log" 2>&1 &
pid=$!
sleep 2
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the installed x07 exited with $status"; cat "$work/x07.log"; fail=1; }
[ -f "$work/home/.config/x07/x07.cfg" ] || { echo "FAIL: no x07.cfg in ~/.config/x07"; fail=1; }
[ -f "$work/home/.config/x07/x07.ini" ] || { echo "FAIL: no x07.ini in ~/.config/x07"; fail=1; }
[ -d "$work/home/.local/share/x07" ] || { echo "FAIL: no ~/.local/share/x07 for the captures"; fail=1; }
[ -e "$prefix/bin/x07.cfg" ] && { echo "FAIL: x07.cfg was written beside the installed executable"; fail=1; }
[ "$fail" -eq 0 ] && echo "PASS: installed files and the user's folders"
exit "$fail"
