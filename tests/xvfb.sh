# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The one way the tests start a virtual X server: on_xvfb.sh for the Qt Test
# programs, lib.sh's start_xvfb for the end-to-end scripts. Sourced, not run.

# shellcheck source=wait.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# xvfb_start LOG [-screen N WxHxD]...: starts a private Xvfb with those
# screens on the first free display number, which the server picks itself,
# its messages into LOG; sets XVFB_PID and exports DISPLAY. Returns 1 when
# the server ends, or names no display within ten seconds (LOG says why).
xvfb_start() {
    local log=$1 display_file=$1.display
    shift
    : >"$display_file"
    # -noreset: the server would otherwise reset whenever its last client
    # leaves, and a client connecting during that reset fails to open the display.
    Xvfb -displayfd 3 -noreset -nolisten tcp "$@" 3>"$display_file" 2>"$log" &
    XVFB_PID=$!
    wait_until 10 written_or_ended "$display_file" "$XVFB_PID" && [ -s "$display_file" ] || return 1
    DISPLAY=:$(head -n1 "$display_file")
    export DISPLAY
}

# written_or_ended FILE PID: true once a server has written its display
# number into FILE, or PID has ended without.
written_or_ended() {
    [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null
}
