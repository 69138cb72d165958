# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Unix signals on the real executable, in each mode: SIGTERM, SIGINT and SIGHUP
# end it at once with exit code 0 and nothing printed, like any other quit;
# SIGUSR1 does not end it but starts the animation's cycle over, so the
# screen soon shows the first frames again.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

size=320x200
start_xvfb "$size"
start_host 10 "$BIN/previewhost" 152 112

# --- Signals that end the program --------------------------------------------
# A row: signal, mode, XSCREENSAVER_WINDOW, arguments.
rows=(
    "TERM|saver||/s"
    "INT|saver||/s"
    "HUP|saver||/s"
    "TERM|settings||/c"
    "INT|settings||"
    "TERM|embedded, XScreenSaver|$HOST_ID|--root"
    "HUP|embedded, preview|$HOST_ID|/p $HOST_ID"
)
for row in "${rows[@]}"; do
    IFS='|' read -r signal mode environment arguments <<<"$row"
    # shellcheck disable=SC2086 # the words are the arguments
    start_saver ${environment:+XSCREENSAVER_WINDOW=$environment} $arguments
    wait_for_windows "$SAVER" 1 10 >/dev/null || fail "SIG$signal, $mode: no window"
    sent=$(now_ns)
    kill -"$signal" "$SAVER"
    wait_exit_status "$SAVER" 1 || fail "SIG$signal, $mode: still running a second later"
    took=$((($(now_ns) - sent) / 1000000))
    [ "$EXIT_STATUS" -eq 0 ] || fail "SIG$signal, $mode: exit code $EXIT_STATUS"
    [ ! -s "$STDERR" ] || fail "SIG$signal, $mode: printed: $(cat "$STDERR")"
    echo "ok SIG$signal, $mode: exit 0 after $took ms, nothing printed"
done

# --- SIGUSR1 starts the cycle over -------------------------------------------
# The saver runs until it shows frame 40 or later, then gets SIGUSR1: it must
# keep running and, for some seconds, show an earlier frame than that again,
# which only a new start of the cycle can show (a run only goes forward).
start_saver /s
wait_for_windows "$SAVER" 1 10 >/dev/null || fail "/s: no window"
expect_frame_past "before SIGUSR1" "$size+0+0" 40
before=$FRAME
echo "ok frame $before before SIGUSR1"
kill -USR1 "$SAVER"
expect_frame_before "after SIGUSR1, the cycle started over" "$size+0+0" "$before"
kill -0 "$SAVER" 2>/dev/null || fail "SIGUSR1 ended the saver"
[ ! -s "$STDERR" ] || fail "SIGUSR1: printed: $(cat "$STDERR")"
echo "ok SIGUSR1: still running, frame $FRAME of the cycle started over"
kill -TERM "$SAVER"
expect_saver_end "SIGTERM after SIGUSR1" "$SAVER" "$STDERR"

# --- Signals at any moment ---------------------------------------------------
# From the program's first own instruction to its exit no signal takes its
# default action (exit codes 143, 130, 129, 138). The moment the handlers are
# in place shows in /proc (SigCgt: SIGTERM, SIGINT, SIGHUP and SIGUSR1 caught);
# the signal goes 0 to 40 ms after it, while Qt starts: a terminating one must
# end the program with exit code 0, SIGUSR1 must leave it running. Before
# that moment only the dynamic loader runs: nothing of the program can act.
# That the handlers come first, before Qt, shows as one thread at that moment
# (Qt's X connection starts the first other one); a poll may come late on a
# busy machine, so one run of the twenty seen so is enough.
before_qt=0
for signal in TERM INT HUP USR1; do
    for delay in 0 5 10 20 40; do
        start_saver /s
        PID=$SAVER
        wait_caught "$PID" || fail "SIG$signal at $delay ms: the handlers never showed in /proc"
        [ "$THREADS" -ne 1 ] || before_qt=$((before_qt + 1))
        [ "$delay" -eq 0 ] || sleep "0.0$(printf %02d "$delay")"
        kill -"$signal" "$PID"
        if [ "$signal" = USR1 ]; then
            wait_for_windows "$PID" 1 10 >/dev/null || fail "SIGUSR1 at $delay ms: no window (exit code $(wait "$PID"; echo $?))"
            kill -0 "$PID" 2>/dev/null || fail "SIGUSR1 at $delay ms ended the program"
            kill -TERM "$PID"
        fi
        wait_exit_status "$PID" 10 || fail "SIG$signal at $delay ms: still running 10 s later"
        [ "$EXIT_STATUS" -eq 0 ] || fail "SIG$signal at $delay ms after the handlers: exit code $EXIT_STATUS"
        [ ! -s "$STDERR" ] || fail "SIG$signal at $delay ms: printed: $(cat "$STDERR")"
    done
    echo "ok SIG$signal at 0, 5, 10, 20 and 40 ms after the handlers: exit code 0"
done
[ "$before_qt" -gt 0 ] || fail "the handlers came only once Qt had started, in every run"
echo "ok the handlers were in place before Qt started ($before_qt runs of 20 saw it)"

# --- A key during a SIGUSR1 storm --------------------------------------------
# The program goes down while SIGUSR1 keeps coming: none may meet a default
# action during the teardown.
for run in 1 2 3; do
    start_saver /s
    PID=$SAVER
    wait_for_windows "$PID" 1 10 >/dev/null || fail "storm $run: no window"
    (while kill -USR1 "$PID" 2>/dev/null; do :; done) &
    storm=$!
    CLEANUP_PIDS+=("$storm")
    sleep 0.3
    kill -0 "$PID" 2>/dev/null || fail "storm $run: SIGUSR1 ended the saver"
    # A real key (XTEST), as a user's: the pointer rests over the full-screen
    # window, and without a window manager the keyboard follows it.
    xdotool key a
    wait_exit_status "$PID" 5 || fail "storm $run: still running 5 s after the key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "storm $run: a key during a SIGUSR1 storm: exit code $EXIT_STATUS"
    wait "$storm" 2>/dev/null || true
done
echo "ok a key during a SIGUSR1 storm: exit code 0, three times of three"
