# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Command lines that name no usable mode or window, on the Windows executable
# under Wine, as on Linux: "/p" with a handle that names no window ends the
# program with exit code 0 at its first timer tick and shows no window; any
# other first argument opens the Settings dialog, which Escape ends with 0.
# Nothing hangs and no process is left.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine previewhost
# shellcheck source=win_lib.sh
source "$(dirname "$0")/win_lib.sh"

start_xvfb 640x480

# A handle that named a window once: previewhost.exe's, destroyed.
HOST_STDERR=/dev/null start_host 30 wine "$WIN_BIN/previewhost.exe" 152 112
gone=$HOST_ID
host_command destroy

start_root_log
# shown_since LINE: the ids of the windows mapped on the root after line LINE
# of the log that lay at least partly on the 640x480 screen. Wine's own 1x1
# holders for OpenGL windows, mapped at (-1, -1), are left out: nobody sees them.
shown_since() {
    root_log_sync || fail "xev stopped logging"
    awk -v from="$1" '
        /^(Create|Configure|Map)Notify/ { type = $1; next }
        type && match($0, /window 0x[0-9a-f]+/) {
            id = substr($0, RSTART + 7, RLENGTH - 7)
            if (type != "MapNotify" && match($0, /\(-?[0-9]+,-?[0-9]+\), width [0-9]+, height [0-9]+/)) {
                geometry = substr($0, RSTART, RLENGTH)
                gsub(/[^-0-9]+/, " ", geometry)
                split(geometry, g, " ")
                onscreen[id] = g[1] + g[3] > 0 && g[2] + g[4] > 0 && g[1] < 640 && g[2] < 480
            }
            if (type == "MapNotify" && NR > from && onscreen[id]) print id
        }
        { type = "" }' "$ROOT_LOG"
}

# ARGUMENTS|EXPECTED; the arguments are split at spaces, '' is an empty one.
# One row for each way through the Windows build: no handle; an empty one,
# read as the null handle; HWND_BROADCAST, a handle that is no window; a
# window's handle once it is destroyed; and a first argument that names no
# mode, beyond ASCII. The mode parser's cases are tst_mode's, the handles'
# the layer's own test (preview_win_layer), the handle texts preview_mode's.
cases=(
    "/p|ends"
    "/p ''|ends"
    "/p 65535|ends"
    "/p $gone|ends"
    "/é|settings"
)
for row in "${cases[@]}"; do
    words=${row%|*} expected=${row#*|}
    args=()
    eval "args=($words)"
    label="'$words'"
    logged=$(root_log_lines)
    start_scr "${args[@]}"
    case $expected in
    ends)
        # The watch's first tick, a second in, ends it; Wine's start adds some.
        expect_scr_end "$label" 10
        shown=$(shown_since "$logged")
        [ -z "$shown" ] || fail "$label: window $shown was shown"
        echo "ok $label ends with 0, showing nothing"
        ;;
    settings)
        id=$(wait_for_window '^Settings$' 30) || fail "$label: no Settings window"
        xdotool windowfocus --sync "$id"
        xdotool key Escape
        expect_scr_end "$label" 5
        echo "ok $label opens Settings, Escape ends it with 0"
        ;;
    esac
done
