# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Windows host-window layer, for real: preview/hostwindow_win.cpp and its
# test program cross-compiled with MinGW-w64 and run against Wine's user32.
# Also checks that previewhost.exe, the stand-in host window for Windows tests
# of the whole saver, obeys its commands.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

use_wine tst_hostwindow_win previewhost
start_xvfb 640x480

code=0
wine "$WIN_BIN/tst_hostwindow_win.exe" >"$WORK/layer.out" 2>"$WORK/layer.err" || code=$?
cat "$WORK/layer.out"
[ "$code" -eq 0 ] && grep -q '^PASSED' "$WORK/layer.out" \
    || fail "layer test: exit code $code, stderr: $(cat "$WORK/layer.err")"

# previewhost.exe: prints its window's handle, then answers each command.
HOST_STDERR=$WORK/host.err start_host 30 wine "$WIN_BIN/previewhost.exe" 152 112
# expect WHAT LINE PATTERN
expect() {
    [[ $2 =~ $3 ]] || fail "previewhost.exe: '$2' is not $3"
    echo "ok previewhost.exe $1: $2"
}
expect starts "$HOST_ID" '^[1-9][0-9]*$'
host_command where && expect where "$HOST_ANSWER" '^-?[0-9]+ -?[0-9]+ 152 112$'
host_command hide && expect hide "$HOST_ANSWER" '^hidden$'
host_command show && expect show "$HOST_ANSWER" '^shown$'
host_command destroy && expect destroy "$HOST_ANSWER" '^destroyed$'
echo quit >&4
stop_host
wait_exit_status "$HOST_PID" 30 || fail "previewhost.exe still running after quit"
[ "$EXIT_STATUS" -eq 0 ] || fail "previewhost.exe: exit code $EXIT_STATUS"
