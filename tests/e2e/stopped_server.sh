# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# An X server that stops answering (SIGSTOP on Xvfb) must not make the program
# deaf to the hosts' signals: stopped before the program starts (it waits in
# its own connection, or in Qt's, or in the OpenGL probe) or while it runs,
# with either view and in the settings dialog, SIGTERM, SIGINT and SIGHUP end
# it within a few seconds with exit code 0 and leave no process; SIGUSR1 does
# not end it, and it starts once the server answers again.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480
server=${CLEANUP_PIDS[-1]}
# A stopped server would never take the cleanup's SIGTERM.
trap 'kill -CONT "$server" 2>/dev/null; cleanup' EXIT
stderr=$STDERR

# expect_end LABEL PID: PID ends within 5 s (the server still stopped), with
# exit code 0, silently, and no process of the program is left.
expect_end() {
    local sent took
    sent=$(date +%s%N)
    wait_exit_status "$2" 5 || fail "$1: still running 5 s after the signal"
    took=$((($(date +%s%N) - sent) / 1000000))
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: exit code $EXIT_STATUS"
    [ ! -s "$stderr" ] || fail "$1: printed: $(cat "$stderr")"
    [ -z "$(display_processes Vorluna.scr)" ] || fail "$1: a Vorluna process is left"
    echo "ok $1: exit code 0 within $took ms"
}

# --- Stopped before the start ------------------------------------------------
# A row: signal, arguments, environment. With WAYLAND_DISPLAY set the program
# does not ask the server itself and Qt's own connection waits; with OpenGL
# forced the probe would wait next.
rows=(
    "TERM|/s|"
    "INT|/c|"
    "HUP|/s|WAYLAND_DISPLAY=vorluna-none-$$"
    "TERM|/s|VORLUNA_DISPLAY=gl"
)
for row in "${rows[@]}"; do
    IFS='|' read -r signal arguments environment <<<"$row"
    label="stopped before the start, SIG$signal, $arguments${environment:+ $environment}"
    kill -STOP "$server"
    # shellcheck disable=SC2086 # the words are the variables and arguments
    start_saver $environment $arguments
    pid=$SAVER
    wait_caught "$pid" || fail "$label: the handlers never showed in /proc"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "$label: ended before the signal: $(cat "$stderr")"
    kill -"$signal" "$pid"
    expect_end "$label" "$pid"
    kill -CONT "$server"
done

# SIGUSR1 meanwhile only waits for the program's loop.
kill -STOP "$server"
start_saver /s
pid=$SAVER
wait_caught "$pid" || fail "SIGUSR1 before the start: the handlers never showed in /proc"
sleep 0.5
kill -USR1 "$pid"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "SIGUSR1 with the server stopped ended the program"
kill -CONT "$server"
wait_for_windows "$pid" 1 10 >/dev/null || fail "SIGUSR1 before the start: no window once the server answers"
kill -TERM "$pid"
expect_end "stopped before the start, SIGUSR1 ends nothing, SIGTERM once it runs" "$pid"

# --- Stopped while it runs ---------------------------------------------------
# A row: signal, arguments, environment. The OpenGL view waits for the
# server's replies on its loop; the raster view and the dialog do not.
rows=(
    "TERM|/s|VORLUNA_DISPLAY=gl"
    "HUP|/s|VORLUNA_DISPLAY=gl"
    "TERM|/s|VORLUNA_DISPLAY=raster"
    "TERM|/c|VORLUNA_DISPLAY=gl"
    "INT|/c|"
)
for row in "${rows[@]}"; do
    IFS='|' read -r signal arguments environment <<<"$row"
    label="stopped while it runs, SIG$signal, $arguments $environment"
    # shellcheck disable=SC2086 # the words are the variables and arguments
    start_saver $environment $arguments
    pid=$SAVER
    wait_for_windows "$pid" 1 10 >/dev/null || fail "$label: no window: $(cat "$stderr")"
    sleep 1
    kill -STOP "$server"
    sleep 0.5
    kill -"$signal" "$pid"
    expect_end "$label" "$pid"
    kill -CONT "$server"
done
