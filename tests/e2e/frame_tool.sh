# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# vorluna-frame's command line: a good one writes a PNG of the asked size, or
# finds the frame an image shows, --help prints the usage and ends with 0,
# and every bad one gets exactly one line on stderr, exit code 2 and no file.
# So does every write that fails.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

"$BIN/vorluna-frame" --size 7x3 --frame 2 --output "$WORK/good.png" 2>"$WORK/stderr" \
    || fail "a good command line failed: $(cat "$WORK/stderr")"
[ "$(identify -format '%wx%h' "$WORK/good.png")" = 7x3 ] || fail "the frame is not 7x3"
[ ! -s "$WORK/stderr" ] || fail "a good run printed: $(cat "$WORK/stderr")"
echo "ok good command line"

"$BIN/vorluna-frame" --help >"$WORK/help" 2>"$WORK/stderr" || fail "--help: exit code $?"
grep -q '^Usage: ' "$WORK/help" || fail "--help printed no usage"
[ ! -s "$WORK/stderr" ] || fail "--help printed on stderr: $(cat "$WORK/stderr")"
echo "ok --help"

mkdir "$WORK/bad"
out=$WORK/bad/frame.png
for args in "" "--frame 1 --output $out" "--size 8x8 --output $out" "--size 8x8 --frame 1" \
    "--size 8x8 --frame 1 --output" "--size axb --frame 1 --output $out" "--size 8 --frame 1 --output $out" \
    "--size 0x8 --frame 1 --output $out" "--size 8x0 --frame 1 --output $out" "--size -8x8 --frame 1 --output $out" \
    "--size 16385x8 --frame 1 --output $out" "--size 8x16385 --frame 1 --output $out" \
    "--size 8x8 --frame 0 --output $out" "--size 8x8 --frame -3 --output $out" "--size 8x8 --frame x --output $out" \
    "--size 8x8 --frame 1 --output $out extra" "--bogus"; do
    code=0
    # shellcheck disable=SC2086 # each row is a word list; "" means no argument
    "$BIN/vorluna-frame" $args >/dev/null 2>"$WORK/stderr" || code=$?
    [ "$code" -eq 2 ] || fail "'$args': exit code $code"
    [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "'$args': printed $(cat "$WORK/stderr")"
    [ -z "$(find "$WORK/bad" -type f)" ] || fail "'$args': wrote $(find "$WORK/bad" -type f)"
    echo "ok refused '$args'"
done

# --- Finding a frame ---------------------------------------------------------
# --match IMAGE prints the first frame of FROM..N that IMAGE equals pixel for
# pixel, with exit code 0, or nothing, with 1, when it equals none of them. An
# image it cannot read, or of another size, gets exit code 2 and one line.
"$BIN/vorluna-frame" --size 40x30 --frame 57 --output "$WORK/57.png" || fail "no frame 57 to look for"
convert "$WORK/57.png" -flop "$WORK/57-mirrored.png"
rows=(
    "--frame 392|57.png|0|57"
    "--from 57 --frame 57|57.png|0|57"
    "--frame 56|57.png|1|"
    "--from 58 --frame 392|57.png|1|"
    "--frame 392|57-mirrored.png|1|"
    "--frame 392|missing.png|2|"
    "--frame 392 --size 40x31|57.png|2|"
    "--from 0 --frame 392|57.png|2|"
    "--frame 392 --output $WORK/bad/frame.png|57.png|2|"
)
for row in "${rows[@]}"; do
    IFS='|' read -r args image expected_code expected <<<"$row"
    code=0
    # shellcheck disable=SC2086 # the words are the arguments
    found=$("$BIN/vorluna-frame" --size 40x30 $args --match "$WORK/$image" 2>"$WORK/stderr") || code=$?
    [ "$code" -eq "$expected_code" ] || fail "--match $image $args: exit code $code"
    [ "$found" = "$expected" ] || fail "--match $image $args: printed '$found', not '$expected'"
    [ "$code" -eq 2 ] && lines=1 || lines=0
    [ "$(wc -l <"$WORK/stderr")" -eq "$lines" ] || fail "--match $image $args: printed $(cat "$WORK/stderr")"
    [ -z "$(find "$WORK/bad" -type f)" ] || fail "--match $image $args: wrote $(find "$WORK/bad" -type f)"
    echo "ok --match $image $args: exit code $code${found:+, frame $found}"
done
"$BIN/vorluna-frame" --size 8x8 --frame 1 --from 1 --output "$out" 2>"$WORK/stderr" && fail "--from without --match"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] && [ ! -e "$out" ] || fail "--from without --match: $(cat "$WORK/stderr")"
echo "ok refused --from without --match"

# --- Write errors ------------------------------------------------------------
# A write that fails ends with exit code 2 and one line on stderr, and leaves
# the folder as it was: no partial PNG, no temporary file, an older file of
# the same name untouched. A 300x200 frame makes about 14 KB of PNG.
"$BIN/vorluna-frame" --size 300x200 --frame 50 --output "$WORK/old.png" || fail "no frame to start from"
[ "$(stat -c %s "$WORK/old.png")" -gt 8192 ] || fail "the test frame is too small for the rows below"

# A row's set-up makes writes into $dir fail and sets OUTPUT; it runs in the
# shell that then runs the tool.
dev_full() { OUTPUT=/dev/full; }
full_tmpfs() {
    mount -t tmpfs -o size=128k tmpfs "$dir" && cp "$WORK/old.png" "$dir" || return 1
    dd if=/dev/zero of="$dir/filler" bs=4k 2>/dev/null || true
    OUTPUT=$dir/new.png
}
size_limit_new() { ulimit -f 4 && OUTPUT=$dir/new.png; }
size_limit_old() { cp "$WORK/old.png" "$dir" && ulimit -f 4 && OUTPUT=$dir/old.png; }
# Root writes into a folder of mode 555 all the same; a read-only bind mount stops it.
unwritable() {
    cp "$WORK/old.png" "$dir" && chmod 555 "$dir" || return 1
    if [ "$(id -u)" -eq 0 ]; then
        mount --bind "$dir" "$dir" && mount -o remount,ro,bind "$dir" || return 1
    fi
    OUTPUT=$dir/new.png
}
# run_row SETUP: exits with the tool's exit code (99: the set-up failed);
# what $dir held before and after goes to the files before and after.
run_row() {
    "$1" || exit 99
    ls -A "$dir" >"$WORK/before"
    local code=0
    "$BIN/vorluna-frame" --size 300x200 --frame 60 --output "$OUTPUT" 2>"$WORK/stderr" || code=$?
    ls -A "$dir" >"$WORK/after"
    if [ -e "$dir/old.png" ] && ! cmp -s "$WORK/old.png" "$dir/old.png"; then echo "old.png changed" >>"$WORK/after"; fi
    exit $code
}
export -f dev_full full_tmpfs size_limit_new size_limit_old unwritable run_row
export BIN WORK

# A row: label, whether it needs a mount namespace of its own (rows that do
# are skipped where the machine allows none), set-up.
root_needs_mount=$([ "$(id -u)" -eq 0 ] && echo yes || echo no)
write_failures=(
    "/dev/full|no|dev_full"
    "full tmpfs|yes|full_tmpfs"
    "file-size limit of 4 KB, new file|no|size_limit_new"
    "file-size limit of 4 KB, older file|no|size_limit_old"
    "unwritable folder|$root_needs_mount|unwritable"
)
namespace=(--mount)
[ "$(id -u)" -eq 0 ] || namespace+=(--user --map-root-user)
n=0
for row in "${write_failures[@]}"; do
    IFS='|' read -r label needs setup <<<"$row"
    n=$((n + 1))
    dir=$WORK/write$n
    mkdir "$dir"
    # shellcheck disable=SC2016 # $1 is the inner shell's, the row's setup
    runner=(env dir="$dir" bash -c 'run_row "$1"' row "$setup")
    if [ "$needs" = yes ]; then
        if ! unshare "${namespace[@]}" true 2>/dev/null; then
            echo "skip $label: no mount namespace here"
            continue
        fi
        runner=(unshare "${namespace[@]}" "${runner[@]}")
    fi
    : >"$WORK/stderr"
    code=0
    "${runner[@]}" || code=$?
    [ "$code" -ne 99 ] || fail "$label: the set-up failed"
    [ "$code" -eq 2 ] || fail "$label: exit code $code, $(cat "$WORK/stderr")"
    [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "$label: printed $(cat "$WORK/stderr")"
    diff "$WORK/before" "$WORK/after" >/dev/null \
        || fail "$label: the folder held $(xargs <"$WORK/before"), then $(xargs <"$WORK/after")"
    [ -c /dev/full ] || fail "$label: /dev/full is no longer a device"
    chmod -R u+w "$dir"
    echo "ok $label: $(cat "$WORK/stderr")"
done

# --- Out of memory -----------------------------------------------------------
# A 16384x16384 frame needs about 4 GB: under smaller address-space limits
# (in KB) the file's image, the escape steps or the pixels cannot be had. Each
# ends with exit code 2, one line and no file.
mkdir "$WORK/memory"
for limit in 600000 1500000 2500000; do
    code=0
    (ulimit -v "$limit" && exec "$BIN/vorluna-frame" --size 16384x16384 --frame 1 --output "$WORK/memory/big.png") \
        2>"$WORK/stderr" || code=$?
    [ "$code" -eq 2 ] || fail "16384x16384 under ulimit -v $limit: exit code $code, $(cat "$WORK/stderr")"
    [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "16384x16384 under ulimit -v $limit: printed $(cat "$WORK/stderr")"
    [ -z "$(ls -A "$WORK/memory")" ] || fail "16384x16384 under ulimit -v $limit: left $(ls -A "$WORK/memory")"
    echo "ok 16384x16384 under ulimit -v $limit: $(cat "$WORK/stderr")"
done

# The icon maker writes through the same code: an icon (about 20 KB) over a
# 4 KB file-size limit.
mkdir "$WORK/icon"
code=0
(ulimit -f 4 && exec "$BIN/vorluna-makeicon" --output "$WORK/icon/vorluna.ico") 2>"$WORK/stderr" || code=$?
[ "$code" -eq 2 ] || fail "icon over a file-size limit: exit code $code, $(cat "$WORK/stderr")"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "icon over a file-size limit: printed $(cat "$WORK/stderr")"
[ -z "$(ls -A "$WORK/icon")" ] || fail "icon over a file-size limit: left $(ls -A "$WORK/icon")"
echo "ok icon over a file-size limit: $(cat "$WORK/stderr")"
