# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Preview mode of the Windows executable under Wine: "/p HWND" makes the
# saver's window a child of the host window HWND (previewhost.exe, standing in
# for the preview pane), at its client area's corner and size, with no
# top-level window; hiding the host, or destroying it, ends the saver within a
# second with exit code 0. What the child draws is not compared: Wine 8's X11
# driver shows no child window of another process inside the host, a plain
# GDI one as little as ours, so the host's own background stays on screen.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine windowinfo previewhost
# shellcheck source=win_lib.sh
source "$(dirname "$0")/win_lib.sh"

start_xvfb 640x480
# The size of the preview pane on the Windows settings page.
W=152
H=112

# wait_for_embedding: waits until the saver's window is a visible child of the
# host, then checks that it is the only one, at the corner, at the client
# size, and that the saver shows no top-level window.
wait_for_embedding() {
    wait_until 30 embedded || true
    [ "$(wc -l <<<"$CHILDREN")" -eq 1 ] || fail "not one window inside the host: $CHILDREN"
    [ "$(cut -d' ' -f3- <<<"$CHILDREN")" = "1 0 0 $W $H" ] \
        || fail "the saver's window is not at the host's corner and size ${W}x$H: $CHILDREN"
    [ -z "$(windows_of Vorluna.scr)" ] || fail "top-level windows of the saver: $(windows_of Vorluna.scr)"
}

# embedded: sets CHILDREN to the saver's windows inside the host; true once
# one is visible.
embedded() {
    ended "$SCR_PID" && fail "the saver ended before embedding"
    CHILDREN=$(windows_of Vorluna.scr "$HOST_ID")
    grep -q '^[0-9]* Vorluna.scr 1 ' <<<"$CHILDREN"
}

HOST_STDERR=/dev/null start_host 30 wine "$WIN_BIN/previewhost.exe" "$W" "$H"
start_scr /p "$HOST_ID"
wait_for_embedding
echo "ok embedded as the host's child at ${W}x$H"
host_command hide
expect_scr_end "host hidden" 1
echo "ok ends within a second of the host being hidden, with 0"
exec 4>&- 5<&-

HOST_STDERR=/dev/null start_host 30 wine "$WIN_BIN/previewhost.exe" "$W" "$H"
start_scr /p "$HOST_ID"
wait_for_embedding
host_command destroy
expect_scr_end "host destroyed" 1
echo "ok ends within a second of the host being destroyed, with 0"
exec 4>&- 5<&-
