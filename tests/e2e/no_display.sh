# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# No display to open: DISPLAY naming an X server that is not there, DISPLAY
# unset with no Wayland compositor named, or Qt's Wayland platform asked for
# with no compositor running. In every mode the program prints one line that
# names the display, ends with exit code 1 (no abort, no core) and leaves no
# process; --version and --help still answer.
source "$(dirname "$0")/lib.sh"

# A display number with no server behind it.
number=$((4000 + $$ % 1000))
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done

# expect_no_display LABEL EXPECTED ENV... -- ARGS...: runs the program with
# ENV and ARGS; it must end within 5 s with exit code 1 (an abort gives 134)
# and print, on stderr,
# one line that equals EXPECTED (or, when EXPECTED ends in *, starts with it).
expect_no_display() {
    local label=$1 expected=$2 code=0 environment=()
    shift 2
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    timeout 5 env "${environment[@]}" "$BIN/Vorluna.scr" "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] || fail "$label: exit code $code, not 1; printed: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$label: wrote to stdout: $(cat "$WORK/out")"
    local lines
    lines=$(grep -c . "$WORK/err" || true)
    if [[ "$expected" == *'*' ]]; then
        [ "$(grep -c "^vorluna: " "$WORK/err" || true)" -eq 1 ] && grep -qF "${expected%\*}" "$WORK/err" \
            || fail "$label: printed: $(cat "$WORK/err")"
    else
        [ "$lines" -eq 1 ] && [ "$(cat "$WORK/err")" = "$expected" ] || fail "$label: printed: $(cat "$WORK/err")"
    fi
    echo "ok $label: exit code 1, '$(grep "^vorluna: " "$WORK/err")'"
}

gone=(-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$number)
for arguments in /s --root "/p 12345" "--window-id 0x400001" /c ""; do
    # shellcheck disable=SC2086 # the words are the arguments
    expect_no_display "DISPLAY=:$number, '$arguments'" "vorluna: cannot open display :$number" \
        "${gone[@]}" -- $arguments
done
expect_no_display "XSCREENSAVER_WINDOW with DISPLAY=:$number" "vorluna: cannot open display :$number" \
    "${gone[@]}" XSCREENSAVER_WINDOW=4194305 -- --root
expect_no_display "DISPLAY unset, no compositor" "vorluna: cannot open a display: DISPLAY is not set" \
    -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -- /s

# Qt's Wayland platform cannot be asked beforehand: Qt's own lines come first.
if compgen -G "/usr/lib/*/qt5/plugins/platforms/libqwayland-*.so" >/dev/null; then
    expect_no_display "QT_QPA_PLATFORM=wayland, no compositor" \
        "vorluna: cannot open a display for Qt's platform \"wayland\"*" \
        -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=vorluna-none-$$ -- /s
fi

# What needs no display still answers.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY "$BIN/Vorluna.scr" --version >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 0 ] && grep -q '^Vorluna ' "$WORK/out" && [ ! -s "$WORK/err" ] \
    || fail "--version without a display: exit code $code, printed: $(cat "$WORK/out" "$WORK/err")"
code=0
env DISPLAY=:$number "$BIN/Vorluna.scr" --help >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 0 ] && grep -q '^Usage: vorluna' "$WORK/out" && [ ! -s "$WORK/err" ] \
    || fail "--help with DISPLAY=:$number: exit code $code, printed: $(cat "$WORK/out" "$WORK/err")"
echo "ok --version and --help answer without a display"
