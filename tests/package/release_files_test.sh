#!/usr/bin/env bash
# The files a system takes from the release: the AppStream metainfo and the desktop entry pass
# their validators, the MIME types name the machine's files, and the manual pages render without
# a warning and describe every option that the programs' --help lists.
# Usage: release_files_test.sh SOURCE_DIR BUILD_DIR METAINFO MANUAL_DIR
set -u
source_dir="$1"
build="$2"
metainfo="$3"
manual="$4"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
desktop-file-validate "$source_dir/resources/x07.desktop" || fail "desktop-file-validate x07.desktop"
for type in application/x-x07-state application/x-x07-tape; do
    grep -q "MimeType=.*$type;" "$source_dir/resources/x07.desktop" ||
        fail "x07.desktop does not open $type"
    grep -q "<mime-type type=\"$type\">" "$source_dir/resources/x07-mime.xml" ||
        fail "x07-mime.xml has no $type"
done

for program in x07 x07-headless; do
    page="$manual/$program.1"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $program.1 warns: $warnings"
    text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
    grep -q "^NAME" <<<"$text" || fail "man -l $program.1 shows no NAME section"
    # Every option of --help, by its name.
    for option in $("$build/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$text" || fail "the manual page $program.1 does not describe $option"
    done
done
[ "$failed" -eq 0 ] && echo "PASS: metainfo, desktop entry, MIME types and manual pages"
exit "$failed"
