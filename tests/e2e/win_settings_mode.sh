# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Settings mode of the Windows executable under Wine: with no argument, "/c",
# or "/c:HANDLE" (the Screen Saver Settings page's own window here) the
# "Settings" dialog appears as a top-level window of its own, and Escape ends
# the program with exit code 0 and leaves no process behind; also when the
# file alone is copied into the system folder and started from there.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine windowinfo previewhost
# shellcheck source=win_lib.sh
source "$(dirname "$0")/win_lib.sh"

start_xvfb 1024x640

# A window of another program to name in "/c:HANDLE", as the host does.
HOST_STDERR=/dev/null start_host 30 wine "$WIN_BIN/previewhost.exe" 152 112
host=$HOST_ID

# The last row is the file alone in the system folder, started by name as the
# host starts it: nothing but the executable itself is needed.
system32=$WINEPREFIX/drive_c/windows/system32
cp "$SCR" "$system32/Vorluna.scr"
for row in "$SCR|" "$SCR|/c" "$SCR|/c:$host" "Vorluna.scr|/c"; do
    program=${row%|*} args=${row#*|}
    label="'$args'"
    [ "$program" = "$SCR" ] || label="$program $label from the system folder"
    # shellcheck disable=SC2086 # no args must mean no argument at all
    SCR=$program start_scr $args
    id=$(wait_for_window '^Settings$' 30) || fail "$label: no Settings window"
    windows=$(windows_of Vorluna.scr)
    [ "$(wc -l <<<"$windows")" -eq 1 ] || fail "$label: not one top-level window: $windows"
    [ -z "$(windows_of Vorluna.scr "$host")" ] || fail "$label: a window inside the host"
    # No window manager: give the dialog the focus, then press the key for real.
    xdotool windowfocus --sync "$id"
    xdotool key Escape
    expect_scr_end "$label" 5
    echo "ok $label: Settings, ended by Escape with 0"
done
rm "$system32/Vorluna.scr"
