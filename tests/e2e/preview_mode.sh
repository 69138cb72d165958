# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Preview mode on X11: "/p ID" embeds the saver into the window ID that another
# process (previewhost) made, fills it with the animation (with the back-end
# the program chooses, and with the OpenGL view forced), and ends with exit
# code 0 within a second of that window being hidden or destroyed. A handle
# that names no window ends the program at its first timer tick without
# showing any window. Nothing is ever printed.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480
# The size of the preview pane on the Windows settings page.
W=152
H=112

# check_embedded: the saver's window is the host's child, at its top-left
# corner, at its size, and no window of the saver is a top-level one.
check_embedded() {
    local info root
    info=$(xwininfo -id "$CHILD")
    grep -q 'Relative upper-left X:  0$' <<<"$info" && grep -q 'Relative upper-left Y:  0$' <<<"$info" \
        || fail "not at the host's corner: $info"
    grep -q "Width: $W\$" <<<"$info" && grep -q "Height: $H\$" <<<"$info" \
        || fail "not at the host's size: $info"
    grep -q "= $SAVER\$" <<<"$(xprop -id "$CHILD" _NET_WM_PID)" || fail "the host's child is not the saver's"
    xwininfo -id "$CHILD" -tree | grep -q "Parent window id: $(printf '0x%x' "$HOST_ID") " \
        || fail "the saver's window left the host: $(xwininfo -id "$CHILD" -tree)"
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    [ "$(viewable_children "$root")" = "$(printf '0x%x' "$HOST_ID")" ] \
        || fail "top-level windows besides the host: $(viewable_children "$root")"
}

# check_pixels: what the host shows is a frame of the animation.
check_pixels() {
    local x y
    host_command where
    read -r x y _ <<<"$HOST_ANSWER"
    expect_frame "the host" "${W}x$H+$x+$y"
    echo "ok the host shows frame $FRAME"
}

# check_ends HOW: after the host was hidden or destroyed, the saver ends with 0, silently.
check_ends() {
    wait_exit_status "$SAVER" 1 || fail "still running a second after the host was $1"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit code $EXIT_STATUS after the host was $1"
    [ ! -s "$STDERR" ] || fail "printed: $(cat "$STDERR")"
    echo "ok ends when the host is $1"
}

start_root_log
start_host 10 "$BIN/previewhost" "$W" "$H"
hosts=$(printf '0x%x' "$HOST_ID")

# Embedded, drawing, and ending once the host is unmapped.
for display in auto gl; do
    echo "back-end: $display"
    if [ "$display" = auto ]; then unset VORLUNA_DISPLAY; else export VORLUNA_DISPLAY=$display; fi
    host_command show
    start_saver /p "$HOST_ID"
    wait_for_child "$HOST_ID" "/p" "$SAVER"
    check_embedded
    check_pixels
    # Some frames later the window is still where it was put.
    check_embedded
    echo "ok embedded as the host's child at ${W}x$H"
    host_command hide
    check_ends hidden
done
unset VORLUNA_DISPLAY
stop_host

# Ending once the host is destroyed.
start_host 10 "$BIN/previewhost" "$W" "$H"
start_saver /p "$HOST_ID"
hosts+=" $(printf '0x%x' "$HOST_ID")"
wait_for_child "$HOST_ID" "/p" "$SAVER"
host_command destroy
check_ends destroyed
stop_host
gone=$HOST_ID

# The saver's window was embedded before it was ever shown: the only windows
# that were mapped on the root were the hosts.
for window in $(root_maps_since 0); do
    grep -qw "$window" <<<"$hosts" || fail "window $window was shown as a top-level window"
done
echo "ok no top-level window shown"

# Bad handles: no window shows at any time, and the first timer tick (the one
# second watch, since an empty view never starts drawing) ends the program.
# One row for each way through: no handle; text that is no number, read as
# the null handle; a number that names no window, and one that named a window
# once, both asked of the X server. (The handle values themselves are
# tst_hostwindow's table.)
for handle in none abc 4294967295 "$gone"; do
    label="'$handle'"
    logged=$(root_log_lines)
    if [ "$handle" = none ]; then
        label="/p alone"
        start_saver /p
    else
        start_saver /p "$handle"
    fi
    wait_exit_status "$SAVER" 5 || fail "$label: still running after five seconds"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    [ ! -s "$STDERR" ] || fail "$label: printed: $(cat "$STDERR")"
    shown=$(root_maps_since "$logged")
    [ -z "$shown" ] || fail "$label: window $shown was shown"
    echo "ok $label"
done
