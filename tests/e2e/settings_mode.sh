# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Settings mode on the real executable: every command line that is neither
# saver nor preview opens the fixed-size, stay-on-top "Settings" dialog as a
# top-level window, and Escape ends the program with exit code 0, silently.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 1280x800

# No argument, the host's "/c:HANDLE", and an argument that names no mode, in
# a character beyond ASCII. Which arguments choose which mode is tst_mode's.
for args in "" "/c:1234" "/é"; do
    label="'${args}'"
    stderr=$WORK/stderr
    # shellcheck disable=SC2086 # an empty args must mean no argument at all
    "$BIN/Vorluna.scr" $args 2>"$stderr" &
    pid=$!
    CLEANUP_PIDS+=("$pid")

    id=$(wait_for_window '^Settings$' 10) || fail "$label: no Settings window"
    props=$(xprop -id "$id" _NET_WM_STATE WM_NORMAL_HINTS)
    grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "$label: not kept on top: $props"
    minimum=$(sed -n 's/.*minimum size: //p' <<<"$props")
    maximum=$(sed -n 's/.*maximum size: //p' <<<"$props")
    [ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || fail "$label: resizable: $props"

    # No window manager: give the dialog the focus, then press the key for real.
    xdotool windowfocus --sync "$id"
    xdotool key Escape
    wait_exit_status "$pid" 5 || fail "$label: still running after Escape"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    [ ! -s "$stderr" ] || fail "$label: printed: $(cat "$stderr")"
    echo "ok $label"
done
