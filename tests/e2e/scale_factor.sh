# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# At QT_SCALE_FACTOR=2 the picture is computed at the screen's own pixels:
# the saver's screen, and an embedded view's host, each show pixel for pixel
# the frame vorluna-frame makes at the device size (not one of half the size
# stretched, nor one twice the host's size cut off), with the back-end the
# program chooses and with the OpenGL view forced.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

size=640x400
start_xvfb "$size"
export QT_SCALE_FACTOR=2

# shows_frame LABEL WxH+X+Y: the region shows a frame of the run at its own size.
shows_frame() {
    expect_frame "$1" "$2"
    echo "ok $1 shows frame $FRAME at ${2%%+*}"
}

for display in auto gl; do
    echo "back-end: $display"
    if [ "$display" = auto ]; then unset VORLUNA_DISPLAY; else export VORLUNA_DISPLAY=$display; fi
    start_saver /s
    wait_for_windows "$SAVER" 1 10 >/dev/null || fail "no saver window"
    shows_frame "the saver" "$size+0+0"
    kill -TERM "$SAVER"
    expect_saver_end "saver ended" "$SAVER" "$STDERR"

    start_host 10 "$BIN/previewhost" 152 112
    host_command where
    read -r x y _ <<<"$HOST_ANSWER"
    start_saver XSCREENSAVER_WINDOW="$HOST_ID" --root
    shows_frame "the embedded view" "152x112+$x+$y"
    host_command destroy
    expect_saver_end "embedded view ended" "$SAVER" "$STDERR"
    stop_host
done
unset VORLUNA_DISPLAY

# The host's size is in device pixels: a host beyond the screen is covered
# as far as the screen reaches, the screen's device pixels; a host of one
# pixel gets a view of one unit, two pixels, which it clips.
# view_is WxH: sets GEOMETRY to the host's child's; true when it is WxH at the corner.
view_is() {
    local child
    child=$(xwininfo -id "$HOST_ID" -children | awk '$1 ~ /^0x/ { print $1 }')
    [ -n "$child" ] && GEOMETRY=$(relative_geometry "$child")
    [ "$GEOMETRY" = "$1+0+0" ]
}

start_host 10 "$BIN/previewhost" 152 112
start_saver XSCREENSAVER_WINDOW="$HOST_ID" --root
for row in "32767 32767 $size" "1 1 2x2"; do
    read -r width height expected <<<"$row"
    host_command "resize $width $height"
    GEOMETRY=
    wait_until 5 view_is "$expected" || fail "a ${width}x$height host holds a view at ${GEOMETRY:-none}, not $expected"
    echo "ok a ${width}x$height host holds a view of $expected device pixels"
done
host_command destroy
expect_saver_end "the view in a host beyond the screen ended" "$SAVER" "$STDERR"
stop_host
