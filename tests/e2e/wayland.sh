# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Run by hand under a Wayland compositor (Weston, headless) through Qt's
# Wayland plugin: the saver covers the output with the animation's frames
# and ends on SIGTERM with exit code 0 without a word, the settings dialog
# runs, and the preview forms, whose window ids mean nothing there, end at
# once, silently.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v weston >/dev/null || skip "weston is not installed"
command -v weston-screenshooter >/dev/null || skip "weston-screenshooter is not installed"
compgen -G "/usr/lib/*/qt5/plugins/platforms/libqwayland-*.so" >/dev/null \
    || skip "Qt's Wayland plugin (qtwayland5) is not installed"

size=640x480
socket=vorluna-$$
unset DISPLAY
# --debug: the screenshot protocol, which only a debugging Weston offers.
weston --backend=headless-backend.so --use-pixman --socket="$socket" --width="${size%x*}" \
    --height="${size#*x}" --idle-time=0 --debug >"$WORK/weston.log" 2>&1 &
CLEANUP_PIDS+=($!)
# socket_made: true once Weston listens.
socket_made() {
    [ -S "$XDG_RUNTIME_DIR/$socket" ]
}
wait_until 10 socket_made || fail "weston did not start: $(cat "$WORK/weston.log")"
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland

# screenshot_root FILE: the output as the compositor shows it, for expect_frame.
screenshot_root() {
    rm -f "$WORK"/shots/*.png
    mkdir -p "$WORK/shots"
    (cd "$WORK/shots" && weston-screenshooter >/dev/null 2>&1) || return 1
    mv "$WORK"/shots/*.png "$1"
}

stderr=$STDERR
start_saver /s
# Weston may show the window's first buffer scaled to the output before it
# has made the window full screen; the frames after it are the saver's own.
wait_until 30 frame_shown "$size+0+0" || expect_frame "/s" "$size+0+0"
pid=$SAVER
echo "ok /s covers the output with frame $FRAME"
end_with_sigterm /s "$pid"
# Nothing of Qt's either: no activation is asked for, which Wayland refuses.
[ ! -s "$stderr" ] || fail "/s printed: $(cat "$stderr")"
echo "ok /s ends on SIGTERM with exit code 0, nothing printed"

"$BIN/Vorluna.scr" /c 2>"$stderr" &
pid=$!
CLEANUP_PIDS+=("$pid")
sleep 2
kill -0 "$pid" 2>/dev/null || fail "/c ended by itself: $(cat "$stderr")"
end_with_sigterm /c "$pid"
echo "ok /c runs the settings dialog"

for arguments in "/p 5" "--window-id 0x400001" "--root"; do
    environment=()
    [ "$arguments" = --root ] && environment=(XSCREENSAVER_WINDOW=5)
    code=0
    # shellcheck disable=SC2086 # the words are the arguments
    timeout 5 env "${environment[@]}" "$BIN/Vorluna.scr" $arguments >/dev/null 2>"$stderr" || code=$?
    [ "$code" -eq 0 ] || fail "$arguments: exit code $code"
    [ ! -s "$stderr" ] || fail "$arguments: printed: $(cat "$stderr")"
    echo "ok ${environment[*]:+${environment[*]} }$arguments: ends at once, exit code 0, nothing printed"
done
