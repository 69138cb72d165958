# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode on the real executable: "/s" covers the screen with one window
# that shows, pixel for pixel, a frame of the animation as vorluna-frame
# computes it (with the back-end the program chooses, and with the OpenGL view
# forced); a key press or a click ends the program within a second with
# exit code 0, wheel turns and a few mouse moves do not but sustained movement
# does, and nothing is printed.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

size=960x600
start_xvfb "$size"

# saver_window: waits for the saver's one window; sets WINDOW.
saver_window() {
    WINDOW=$(wait_for_windows "$SAVER" 1 10) || fail "no saver window"
    [ "$(wc -l <<<"$WINDOW")" -eq 1 ] || fail "one screen, yet windows ${WINDOW//$'\n'/ }"
}

# --- The picture -------------------------------------------------------------
# The first frames use the default palette only, so they are fixed.
for display in auto gl; do
    if [ "$display" = auto ]; then unset VORLUNA_DISPLAY; else export VORLUNA_DISPLAY=$display; fi
    start_saver /s
    saver_window
    geometry=$(window_geometry "$WINDOW")
    [ "$geometry" = "$size+0+0" ] || fail "window at $geometry on a $size screen"
    expect_frame "$display" "$size+0+0"
    xdotool key space
    expect_saver_end "$display: key press" "$SAVER" "$STDERR"
    echo "ok $display: the screen shows frame $FRAME"
done
unset VORLUNA_DISPLAY

# --- Inputs that end the saver at once ---------------------------------------
# The pointer rests in the middle of the screen, over the window; without a
# window manager the keyboard follows the pointer. A key and a button reach the
# saver right after it starts; which keys and buttons end it is tst_qtmain's.
inputs=(
    "key press|key space"
    "left click|click 1"
)
for row in "${inputs[@]}"; do
    label=${row%%|*}
    start_saver /s
    saver_window
    # shellcheck disable=SC2086 # the row's words are xdotool's arguments
    xdotool ${row#*|}
    expect_saver_end "$label" "$SAVER" "$STDERR"
done

# --- Wheel and mouse movement ------------------------------------------------
# A wheel turn is no click, and eleven moves are tolerated. Moves are spaced
# out, yet the toolkit may still merge some that queue up while a frame is
# computed, so sustained movement is asked for until the saver ends.

# screen_picture: a checksum of what the screen, the saver's window, shows.
# (The root, not the window: import waits for a click to choose another
# window when the one it is given is gone.)
screen_picture() {
    timeout 20 import -window root -depth 8 rgb:- | md5sum
}

# wait_for_frames N: waits until the window has shown N new pictures. The
# input sent before the call was on the saver's connection before the first
# of them was shown, so it has gone through the event loop by the second.
wait_for_frames() {
    PICTURE=$(screen_picture) || fail "no screenshot"
    PICTURES=0
    wait_until 30 new_pictures "$1" || fail "the saver's window shows no new frame"
}

# new_pictures N: true once the screen has changed N times since
# wait_for_frames began, or the saver has ended.
new_pictures() {
    local new
    ended "$SAVER" && return 0
    new=$(screen_picture) || fail "no screenshot"
    [ "$new" = "$PICTURE" ] || PICTURE=$new PICTURES=$((PICTURES + 1))
    [ "$PICTURES" -ge "$1" ]
}

start_saver /s
saver_window
xdotool click 4 click 5
for i in $(seq 11); do
    xdotool mousemove $((100 + 20 * i)) $((100 + 10 * i))
    sleep 0.1
done
wait_for_frames 2
kill -0 "$SAVER" 2>/dev/null || fail "ended by a wheel turn or by eleven moves"
# move_on: one more move; true once the saver has ended.
MOVES=0
move_on() {
    ended "$SAVER" && return 0
    MOVES=$((MOVES + 1))
    xdotool mousemove $((400 + 20 * (MOVES % 10))) $((300 - 10 * (MOVES % 10)))
    return 1
}
wait_until 5 move_on || fail "sustained mouse movement: the saver runs on"
expect_saver_end "sustained mouse movement" "$SAVER" "$STDERR"
