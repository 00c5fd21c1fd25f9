#!/usr/bin/env bash
# The Debian package in a fresh Debian 12 root: installed with its declared dependencies by apt,
# the runner run with the open firmware (its screen must be the build's own), x07 --version and
# a short start of x07 under Xvfb, the manual page, the MIME types and the desktop entry; then
# removed, leaving none of its files behind. Skipped, with the reason, where the machine does not
# allow it (not root, no unshare, no debootstrap, no way to the Debian mirror).
# Usage: deb_install_test.sh BUILD_DIR VERSION
set -u
build="$1"
version="$2"
mirror="${X07_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

deb="$build/package/x07_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: the package_build test makes it"
[ "$(id -u)" -eq 0 ] || skip "not root: a Debian root needs root to be made and entered"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
unshare --mount --pid --fork true 2>/dev/null || skip "unshare cannot make a mount namespace here"
host="${mirror#*://}"
host="${host%%/*}"
timeout 10 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null || skip "no network to the Debian mirror $host"

# Everything lives in the build folder and is removed at the end.
work="$build/package-test"
root="$work/root"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

start=$SECONDS
# In a mount namespace of its own, so that what it mounts in the root goes with it, whatever
# stops it, and the removal of the root never reaches the host's /proc, /sys or /dev. A mirror
# that fails to deliver is tried again; one that keeps failing is no fault of the package.
download_failed="Couldn't download|Failed getting release|Couldn't retrieve|Failed to fetch"
for attempt in 1 2 3; do
    rm -rf "$root"
    if unshare --mount --fork debootstrap --variant=minbase bookworm "$root" "$mirror" \
        >"$work/debootstrap.log" 2>&1; then
        break
    fi
    tail -5 "$work/debootstrap.log"
    grep -Eq "$download_failed" "$work/debootstrap.log" || fail "debootstrap of Debian 12 failed"
    [ "$attempt" -lt 3 ] || skip "the Debian mirror $host did not deliver the base system in 3 tries"
done
echo "debootstrap: $((SECONDS - start)) s"

# What the build's own runner shows, to compare with the installed one's.
runner=(--clock "2030-01-02 03:04:05" --frames 240 --print-text)
"$build/bin/x07-headless" --rom-dir "$build/firmware" "${runner[@]}" >"$work/expected.txt" ||
    fail "the build's x07-headless failed"

cp "$deb" "$root/tmp/x07.deb"
cp "$work/expected.txt" "$root/tmp/expected.txt"
cat >"$root/tmp/inside.sh" <<INSIDE
set -u
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
fail() { echo "FAIL: \$*"; exit 1; }
cd /tmp
# A mirror that does not deliver is told as such (status 77), not as a fault of the package.
apt_failed() {
    tail -30 apt.log
    grep -Eq "$download_failed" apt.log && { echo "SKIPPED: the Debian mirror did not deliver"; exit 77; }
    fail "\$1"
}
retries=(-o Acquire::Retries=3)
apt-get "\${retries[@]}" update -qq >apt.log 2>&1 || apt_failed "apt-get update"
apt-get "\${retries[@]}" install -y -qq --no-install-recommends ./x07.deb xvfb xauth \
    desktop-file-utils man-db >>apt.log 2>&1 || apt_failed "the package did not install with its dependencies"
dpkg-query -L x07 >files.txt

[ "\$(x07-headless --version)" = "x07-headless $version" ] || fail "x07-headless --version"
x07-headless ${runner[*]@Q} >screen.txt 2>runner.log || fail "x07-headless with the open firmware"
[ ! -s runner.log ] || { cat runner.log; fail "x07-headless warned"; }
cmp -s screen.txt expected.txt || { cat screen.txt; fail "the installed runner's screen is not the build's"; }
# The root shares the host's X socket names but not its lock files: its displays start far above
# those the host's own tests take from :99 up.
[ "\$(xvfb-run -a -n 170 x07 --version)" = "x07 $version" ] || fail "x07 --version under Xvfb"
mkdir -p home
HOME=/tmp/home SDL_AUDIODRIVER=dummy xvfb-run -a -n 170 sh -c 'x07 >x07.log 2>&1 & p=\$!; sleep 3; kill -TERM \$p; wait \$p' ||
    { cat x07.log; fail "x07 did not run under Xvfb and end on SIGTERM"; }
[ -f home/.config/x07/x07.cfg ] || fail "the installed x07 kept no settings in ~/.config/x07"
MANPAGER=cat man x07-headless 2>/dev/null | grep -q -- "--rom-dir" || fail "man x07-headless"
grep -q "^50:application/x-x07-state:\*\.state\$" /usr/share/mime/globs2 || fail "no MIME type for .state"
grep -q "^50:application/x-x07-tape:\*\.cas\$" /usr/share/mime/globs2 || fail "no MIME type for .cas"
for type in application/x-x07-state application/x-x07-tape; do
    grep -q "^\$type=x07.desktop;\$" /usr/share/applications/mimeinfo.cache || fail "\$type does not open in x07"
done

apt-get remove --purge -y -qq x07 >>apt.log 2>&1 || { tail -30 apt.log; fail "apt-get remove --purge x07"; }
dpkg-query -W -f='\${Status}' x07 2>/dev/null | grep -q installed && fail "x07 is still installed"
while read -r f; do
    [ -d "\$f" ] || [ ! -e "\$f" ] || fail "\$f is left after the removal"
done <files.txt
for d in /usr/share/x07 /usr/share/doc/x07; do [ ! -e "\$d" ] || fail "\$d is left after the removal"; done
grep -q x07 /usr/share/mime/globs2 && fail "the MIME types are left after the removal"
grep -q x07 /usr/share/applications/mimeinfo.cache 2>/dev/null && fail "the desktop entry is left in the MIME cache"
echo "inside: installed, ran, removed"
INSIDE

start=$SECONDS
unshare --mount --pid --fork --mount-proc="$root/proc" chroot "$root" /bin/bash /tmp/inside.sh
status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "in the Debian 12 root"
echo "install, runs and removal: $((SECONDS - start)) s"
echo "PASS: the package installs, runs and goes cleanly in a fresh Debian 12"
