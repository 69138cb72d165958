# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The sanitizer build's program in every mode, briefly, with LeakSanitizer
# on: the saver ends on a key and the preview when its host goes, both at
# once (std::_Exit, after the leak check the sanitizer build makes there);
# the settings dialog ends on SIGTERM through the normal exit. Each must end
# with exit code 0 and nothing printed: any report of the sanitizers fails.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 320x240
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
stderr=$WORK/stderr

# expect_clean_end LABEL PID: PID ends within 10 s, with 0, silently.
expect_clean_end() {
    wait_exit_status "$2" 10 || fail "$1: still running"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: exit code $EXIT_STATUS: $(cat "$stderr")"
    [ ! -s "$stderr" ] || fail "$1: printed: $(cat "$stderr")"
    echo "ok $1: exit code 0, no report"
}

"$BIN/Vorluna.scr" /s 2>"$stderr" &
pid=$!
CLEANUP_PIDS+=("$pid")
wait_for_windows "$pid" 1 20 >/dev/null || fail "/s: no window: $(cat "$stderr")"
sleep 1
xdotool key space
expect_clean_end "/s, a key" "$pid"

start_host 20 "$BIN/previewhost" 152 112
"$BIN/Vorluna.scr" /p "$HOST_ID" 2>"$stderr" &
pid=$!
CLEANUP_PIDS+=("$pid")
sleep 2
kill -0 "$pid" 2>/dev/null || fail "/p: ended by itself: $(cat "$stderr")"
host_command destroy
expect_clean_end "/p, its host destroyed" "$pid"
stop_host

"$BIN/Vorluna.scr" /c 2>"$stderr" &
pid=$!
CLEANUP_PIDS+=("$pid")
wait_for_window '^Settings$' 20 >/dev/null || fail "/c: no Settings window: $(cat "$stderr")"
sleep 1
kill -TERM "$pid"
expect_clean_end "/c, SIGTERM" "$pid"
