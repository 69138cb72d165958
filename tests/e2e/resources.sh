# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Windows resources: app/vorluna.ico is what vorluna-makeicon makes and
# holds the five images the executable's icon needs; app/vorluna.rc, compiled
# with windres and linked into a small MinGW program, reads back under Wine as
# the icon group IDI_ICON1 and the version resource, and as nothing else.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine resourcecheck resourcecheck-rc

ico=$SRC/app/vorluna.ico

# --- The icon tool remakes the committed icon byte for byte.
QT_QPA_PLATFORM=offscreen "$BIN/vorluna-makeicon" --output "$WORK/remade.ico" 2>"$WORK/stderr" \
    || fail "vorluna-makeicon failed: $(cat "$WORK/stderr")"
cmp -s "$WORK/remade.ico" "$ico" || fail "app/vorluna.ico differs from what vorluna-makeicon makes"
echo "ok vorluna-makeicon remakes app/vorluna.ico"

# Bad command lines: exit code 2, one line of explanation, no file.
mkdir "$WORK/bad"
for args in "" "--output" "--output=" "--size 16 --output $WORK/bad/a.ico" "--output $WORK/bad/b.ico extra" \
            "--output $WORK/bad/missing/c.ico"; do
    code=0
    # shellcheck disable=SC2086 # the table's words are separate arguments
    QT_QPA_PLATFORM=offscreen "$BIN/vorluna-makeicon" $args >/dev/null 2>"$WORK/stderr" || code=$?
    [ "$code" -eq 2 ] || fail "makeicon '$args': exit code $code"
    [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "makeicon '$args': printed $(cat "$WORK/stderr")"
    [ -z "$(find "$WORK/bad" -type f)" ] || fail "makeicon '$args': left $(find "$WORK/bad" -type f)"
done
echo "ok vorluna-makeicon refuses bad command lines"

# --- The .ico file itself: ICONDIR, five ICONDIRENTRYs, and for each image a
# BITMAPINFOHEADER and exactly the bytes an uncompressed image of its size takes.
u() { od -An -t"u$2" -j"$1" -N"$2" --endian=little "$ico" | tr -d ' '; }
file_size=$(stat -c %s "$ico")
[ "$(u 0 2) $(u 2 2) $(u 4 2)" = "0 1 5" ] || fail "icon header is $(u 0 2) $(u 2 2) $(u 4 2), not 0 1 5"
entry=0
for expected in 16:32 24:32 48:32 32:8 32:8; do
    side=${expected%:*} bits=${expected#*:}
    at=$((6 + 16 * entry)) entry=$((entry + 1))
    label="icon image $entry (${side}x${side}, $bits bits)"
    [ "$(u "$at" 1)x$(u $((at + 1)) 1)" = "${side}x${side}" ] || fail "$label: entry size $(u "$at" 1)x$(u $((at + 1)) 1)"
    [ "$(u $((at + 4)) 2)" = 1 ] || fail "$label: planes $(u $((at + 4)) 2)"
    [ "$(u $((at + 6)) 2)" = "$bits" ] || fail "$label: entry bit count $(u $((at + 6)) 2)"
    bytes=$(u $((at + 8)) 4) offset=$(u $((at + 12)) 4)
    [ $((offset + bytes)) -le "$file_size" ] || fail "$label: data past the end of the file"
    dib="$(u "$offset" 4) $(u $((offset + 4)) 4) $(u $((offset + 8)) 4) $(u $((offset + 14)) 2) $(u $((offset + 16)) 4)"
    [ "$dib" = "40 $side $((2 * side)) $bits 0" ] || fail "$label: bitmap header (size w h bits compression) is $dib"
    palette=0
    [ "$bits" -le 8 ] && palette=$((4 << bits))
    # Rows are padded to whole 32-bit words: the division rounds down first.
    # shellcheck disable=SC2017 # the rounding is the point
    colour_row=$(((side * bits + 31) / 32 * 4)) mask_row=$(((side + 31) / 32 * 4))
    [ "$bytes" -eq $((40 + palette + side * (colour_row + mask_row))) ] || fail "$label: $bytes bytes"
    echo "ok $label"
done

# --- The resources as Windows reads them: the checker linked with
# app/vorluna.rc, and bare to show that the checks can fail.
cd "$WORK"
cp "$WIN_BIN/resourcecheck-rc.exe" resourcecheck.exe
cp "$WIN_BIN/resourcecheck.exe" bare.exe
cp "$ico" not-an-exe.ico
start_xvfb 640x480
# wine_run EXPECTED_CODE ARGS...: runs resourcecheck.exe, checks its exit code.
wine_run() {
    local expected=$1 code=0
    shift
    timeout 60 wine resourcecheck.exe "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq "$expected" ] || fail "resourcecheck $*: exit code $code, not $expected
$(cat "$WORK/out" "$WORK/err")"
}
wine_run 0
grep '^ok' out | sed 's/^/  /'
echo "ok the linked resources read back"
# Another file named on the command line is read as data: the checker's copy
# passes, the bare program fails, a missing file or an icon is no executable.
cp resourcecheck.exe copy.exe
wine_run 0 copy.exe
wine_run 1 bare.exe
grep -q '^FAIL the file has a version resource' out || fail "bare.exe: $(cat out)"
grep -q '^FAIL IDI_ICON1 found' out || fail "bare.exe: $(cat out)"
wine_run 2 missing.exe
wine_run 2 not-an-exe.ico
echo "ok resourcecheck reads other files, and fails on files without the resources"
