# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# At QT_SCALE_FACTOR=2 the picture is computed at the screen's own pixels:
# the saver's screen, and an embedded view's host, each show pixel for pixel
# the frame vorluna-frame makes at the device size (not one of half the size
# stretched, nor one twice the host's size cut off), with the back-end the
# program chooses and with the OpenGL view forced.
source "$(dirname "$0")/lib.sh"

size=640x400
start_xvfb "$size"
stderr=$WORK/stderr
export QT_SCALE_FACTOR=2

# expect_frame LABEL WxH+X+Y: a screenshot of the region equals one of the
# frames drawn since STARTED, at the region's size; a few tries, in case one
# caught the view in mid-update.
expect_frame() {
    local label=$1 region=$2 frame='' attempt last
    for attempt in 1 2 3; do
        screenshot_regions "$WORK/shot" "$region" || fail "$label: nothing drawn"
        last=$((($(date +%s%N) - STARTED) / 95000000 + 1))
        frame=$(matching_frame "$WORK/shot-1.png" "${region%%+*}" "$last" "$last") && break
    done
    [ -n "$frame" ] || fail "$label: no frame 1..$last at ${region%%+*}: $(explain_mismatch "$WORK/shot-1.png" "${region%%+*}" "$last")"
    echo "ok $label shows frame $frame at ${region%%+*}"
}

for display in auto gl; do
    echo "back-end: $display"
    if [ "$display" = auto ]; then unset VORLUNA_DISPLAY; else export VORLUNA_DISPLAY=$display; fi
    STARTED=$(date +%s%N)
    "$BIN/Vorluna.scr" /s 2>"$stderr" &
    PID=$!
    CLEANUP_PIDS+=("$PID")
    wait_for_windows "$PID" 1 10 >/dev/null || fail "no saver window"
    expect_frame "the saver" "$size+0+0"
    kill -TERM "$PID"
    expect_saver_end "saver ended" "$PID" "$stderr"

    start_host 10 "$BIN/previewhost" 152 112
    host_command where
    read -r x y _ <<<"$HOST_ANSWER"
    STARTED=$(date +%s%N)
    XSCREENSAVER_WINDOW=$HOST_ID "$BIN/Vorluna.scr" --root 2>"$stderr" &
    PID=$!
    CLEANUP_PIDS+=("$PID")
    expect_frame "the embedded view" "152x112+$x+$y"
    host_command destroy
    expect_saver_end "embedded view ended" "$PID" "$stderr"
    stop_host
done
