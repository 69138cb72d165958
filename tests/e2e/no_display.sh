# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# No display to open: DISPLAY naming an X server that is not there, a screen
# the server does not have, or a server that refuses the connection (no
# authorisation), DISPLAY unset with no Wayland compositor named, or Qt's
# Wayland platform asked for with no compositor running, or a platform Qt
# does not have; or a display that refuses the program's window (an absurd
# QT_SCALE_FACTOR). In every mode the
# program prints one line that names the display (nothing of libxcb's or
# Qt's before it), ends with exit code 1 (no abort, no core) and leaves no
# process; --version and --help still answer.
# shellcheck source=lib.sh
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

gone=(-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "DISPLAY=:$number")
for arguments in /s --root "/p 12345" "--window-id 0x400001" /c ""; do
    # shellcheck disable=SC2086 # the words are the arguments
    expect_no_display "DISPLAY=:$number, '$arguments'" "vorluna: cannot open display :$number" \
        "${gone[@]}" -- $arguments
done
expect_no_display "XSCREENSAVER_WINDOW with DISPLAY=:$number" "vorluna: cannot open display :$number" \
    "${gone[@]}" XSCREENSAVER_WINDOW=4194305 -- --root
expect_no_display "DISPLAY unset, no compositor" "vorluna: cannot open a display: DISPLAY is not set" \
    -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -- /s

# A server that is there, with one screen, and that admits only clients with
# its cookie.
cookies=$WORK/cookies
xauth -f "$cookies" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
Xvfb -displayfd 3 -auth "$cookies" -noreset -screen 0 320x200x24 -nolisten tcp 3>"$WORK/displayfd" 2>"$WORK/xvfb.log" &
CLEANUP_PIDS+=($!)
wait_until 10 written "$WORK/displayfd" || fail "Xvfb did not start"
server=:$(head -n1 "$WORK/displayfd")
xauth -f "$cookies" add "$server" . "$(xauth -f "$cookies" list | awk '{ print $3; exit }')"
expect_no_display "DISPLAY=$server.1, a server of one screen" "vorluna: cannot open display $server.1" \
    -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$server.1" XAUTHORITY="$cookies" -- /s
expect_no_display "DISPLAY=$server, no authorisation" "vorluna: cannot open display $server" \
    -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$server" XAUTHORITY="$WORK/no-cookies" -- /s
# The server itself admits the program with the cookie.
code=0
DISPLAY=$server XAUTHORITY=$cookies timeout 2 "$BIN/Vorluna.scr" /s 2>"$WORK/err" || code=$?
[ "$code" -eq 124 ] || fail "DISPLAY=$server with its cookie: exit code $code: $(cat "$WORK/err")"

# A display that refuses the window Qt asks for: an absurd scale factor
# makes it of no size, or of more than X allows. Nothing would be on the
# screen, and no key could end the saver.
for factor in 1e9 3e9 1e300 inf 1e-9; do
    for arguments in /s /c "--window-id 0x400001"; do
        # shellcheck disable=SC2086 # the words are the arguments
        expect_no_display "QT_SCALE_FACTOR=$factor, '$arguments'" \
            "vorluna: cannot make a window on display $server (QT_SCALE_FACTOR=$factor)" \
            -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$server" XAUTHORITY="$cookies" QT_SCALE_FACTOR="$factor" \
            -- $arguments
    done
done

# Qt's Wayland platform cannot be asked beforehand: Qt's own fatal message
# gives the one line, naming the compositor's socket as the X11 line names
# the server. A compositor named without DISPLAY leaves Qt 5 on X11, and the
# line says what X11 lacked; a platform Qt does not have is not a display.
if compgen -G "/usr/lib/*/qt5/plugins/platforms/libqwayland-*.so" >/dev/null; then
    expect_no_display "QT_QPA_PLATFORM=wayland, no compositor" \
        "vorluna: cannot open Wayland display vorluna-none-$$" \
        -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=vorluna-none-$$ -- /s
    expect_no_display "QT_QPA_PLATFORM=wayland, no compositor, none named" \
        "vorluna: cannot open Wayland display wayland-0" \
        -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland -- /s
fi
expect_no_display "WAYLAND_DISPLAY set, DISPLAY unset" "vorluna: cannot open a display: DISPLAY is not set" \
    -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE WAYLAND_DISPLAY=vorluna-none-$$ -- /s
expect_no_display "QT_QPA_PLATFORM=bogus" "vorluna: Qt has no platform \"bogus\"" \
    QT_QPA_PLATFORM=bogus DISPLAY="$server" XAUTHORITY="$cookies" -- /s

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
