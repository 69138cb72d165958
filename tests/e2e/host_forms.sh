# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The X screen-saver hosts' forms on the real executable: "--root --window-id
# 0xID" (XScreenSaver's settings preview) and XSCREENSAVER_WINDOW in decimal
# (xsecurelock) embed the view into window ID, which it fills and whose size
# it follows, growing, growing taller alone by less than twice, and
# shrinking, with the picture computed at each size: with the back-end the
# program chooses, and with the OpenGL view forced.
# A window that cannot hold the view (the root, an input-only window) gets
# no view at all: nothing is shown and the program ends with 0, silently,
# within about a second.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480

start_root_log
start_host 10 "$BIN/previewhost" 152 112
host=$(printf '0x%x' "$HOST_ID")

# view_at WxH: waits until the child sits at the host's corner at WxH.
view_at() {
    wait_until 5 child_at "$1" || fail "the view is at $GEOMETRY, not $1 at the host's corner"
}

# child_at WxH: sets GEOMETRY to the child's; true when it is WxH at the corner.
child_at() {
    GEOMETRY=$(relative_geometry "$CHILD")
    [ "$GEOMETRY" = "$1+0+0" ]
}

# expect_filled WxH: the child fills the host at WxH, and the host shows, at
# that size, a frame no earlier than FRAME (the one shown before); FRAME
# becomes that frame.
expect_filled() {
    local size=$1 x y
    view_at "$size"
    host_command where
    read -r x y _ <<<"$HOST_ANSWER"
    expect_frame "at $size" "$size+$x+$y" "$FRAME"
    echo "ok fills the host at $size, showing frame $FRAME"
}

# expect_end LABEL SECONDS: the saver ends within SECONDS with 0, silently.
expect_end() {
    wait_exit_status "$SAVER" "$2" || fail "$1: still running after $2 s"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: exit code $EXIT_STATUS"
    [ ! -s "$STDERR" ] || fail "$1: printed: $(cat "$STDERR")"
}

# --- XScreenSaver's settings preview: a hexadecimal id, then resizes ---------
for display in auto gl; do
    echo "back-end: $display"
    if [ "$display" = auto ]; then unset VORLUNA_DISPLAY; else export VORLUNA_DISPLAY=$display; fi
    host_command "resize 152 112"
    host_command show
    FRAME=1
    start_saver --root --window-id "$host"
    wait_for_child "$host" "--window-id" "$SAVER"
    expect_filled 152x112
    host_command "resize 301 187"
    expect_filled 301x187
    # Taller alone, by less than twice the pixels: the buffers and the
    # texture of the last size must not be kept.
    host_command "resize 301 240"
    expect_filled 301x240
    host_command "resize 97 61"
    expect_filled 97x61
    if [ "$display" = auto ]; then
        # A host larger than the screen, in either direction or both, is
        # covered as far as the screen reaches (every frame is computed and
        # sent whole); the smallest host is covered too.
        for row in "32767 32767 640x480" "300 32767 300x480" "32767 200 640x200" "1 1 1x1"; do
            read -r width height expected <<<"$row"
            host_command "resize $width $height"
            view_at "$expected"
            echo "ok a ${width}x$height host holds a view of $expected"
        done
    fi
    host_command hide
    expect_end "host hidden" 1
    echo "ok ends when the host is hidden"
done
unset VORLUNA_DISPLAY

# --- xsecurelock: the environment alone, a decimal id ------------------------
host_command "resize 152 112"
host_command show
FRAME=1
start_saver XSCREENSAVER_WINDOW="$HOST_ID"
wait_for_child "$host" "XSCREENSAVER_WINDOW" "$SAVER"
expect_filled 152x112
host_command destroy
expect_end "host destroyed" 1
echo "ok XSCREENSAVER_WINDOW in decimal, ends when the host is destroyed"
stop_host

# --- Windows that cannot hold the view ---------------------------------------
start_host 10 "$BIN/previewhost" 152 112
host_command inputonly
input_only=$HOST_ANSWER
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
rows=(
    "root, --window-id in hexadecimal|--root --window-id $root|"
    "root, /p in decimal|/p $((root))|"
    "root, XSCREENSAVER_WINDOW|--root|$((root))"
    "input-only window, /p|/p $input_only|"
    "input-only window, XSCREENSAVER_WINDOW|--root|$input_only"
)
for row in "${rows[@]}"; do
    IFS='|' read -r label arguments environment <<<"$row"
    logged=$(root_log_lines)
    # shellcheck disable=SC2086 # the words are the arguments
    start_saver ${environment:+XSCREENSAVER_WINDOW=$environment} $arguments
    # The watch's first tick comes a second after start; allow for a slow start.
    expect_end "$label" 3
    shown=$(root_maps_since "$logged")
    [ -z "$shown" ] || fail "$label: window $shown was shown"
    echo "ok $label: no window, exit 0"
done
