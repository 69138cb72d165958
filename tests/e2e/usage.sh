# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# --help and -h on Linux: the command-line forms on stdout and exit code 0,
# with or without a display, and no window; an unknown option still opens the
# settings dialog, as the screen-saver rule has it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# run_help LABEL ARGS...: runs the program with ARGS and checks the help.
run_help() {
    local label=$1 code=0
    shift
    timeout 10 "$BIN/Vorluna.scr" "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 0 ] || fail "$label: exit code $code; $(cat "$WORK/err")"
    head -n1 "$WORK/out" | grep -q '^Usage: vorluna' || fail "$label printed: $(cat "$WORK/out")"
    grep -q -- '--window-id ID' "$WORK/out" || fail "$label: the help names no --window-id"
    [ ! -s "$WORK/err" ] || fail "$label wrote to stderr: $(cat "$WORK/err")"
    echo "ok $label: the help, exit code 0"
}

(unset DISPLAY WAYLAND_DISPLAY && run_help "--help without a display" --help)
(unset DISPLAY WAYLAND_DISPLAY && run_help "-h without a display" -h)

start_xvfb 640x480
start_root_log
start=$(wc -l <"$ROOT_LOG")
run_help "--help with a display" --help
run_help "--root -h with a display" --root -h
[ -z "$(root_maps_since "$start")" ] || fail "--help mapped a window: $(root_maps_since "$start")"
echo "ok no window was shown"

"$BIN/Vorluna.scr" --frobnicate 2>"$WORK/err" &
pid=$!
CLEANUP_PIDS+=("$pid")
wait_for_window '^Settings$' 10 >/dev/null || fail "--frobnicate: no Settings window"
kill -TERM "$pid"
wait_exit_status "$pid" 5 || fail "--frobnicate: still running"
echo "ok an unknown option opens the settings dialog"
