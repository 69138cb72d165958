# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Vorluna as the saver module of the real xsecurelock, run as an unprivileged
# user: xsecurelock's saver_multiplex starts it with "-root" and the window in
# XSCREENSAVER_WINDOW, in decimal; Vorluna fills that window and the screen
# shows a frame. When the authentication prompt closes (a key press opens it,
# a one-second timeout closes it), xsecurelock resets its saver with SIGUSR1:
# Vorluna keeps running and starts its cycle over. SIGTERM, which ends a
# saver at unlock, ends it with exit status 0. xsecurelock logs nothing about
# Vorluna beyond the two lines it logs about any Qt program's window. (The
# lock cannot be undone here, as no password is known, so the test sends
# that SIGTERM itself.)
# strace watches the saver for the signals it gets and its exit status (the
# saver has a child of xsecurelock's own, prgp_placeholder, that strace
# follows too: only the saver's own lines count).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

size=640x480
start_xvfb "$size"
use_unprivileged_user
hack=$USER_DIR/bin/vorluna
cp "$BIN/Vorluna.scr" "$hack"
chmod 755 "$hack"
log=$WORK/xsecurelock.log

# No composite overlay, so that the saver's windows stay in the window tree.
"${AS_USER[@]}" XSECURELOCK_NO_COMPOSITE=1 XSECURELOCK_SAVER_RESET_ON_AUTH_CLOSE=1 \
    XSECURELOCK_AUTH_TIMEOUT=1 XSECURELOCK_SAVER="$hack" xsecurelock >"$log" 2>&1 &
LOCKER=$!

# The locker ignores SIGTERM while locked; its whole tree goes at the end.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        descendants "$child"
        echo "$child"
    done
}
end_locker() {
    local pids
    mapfile -t pids < <(descendants "$LOCKER")
    kill -KILL "${pids[@]}" "$LOCKER" 2>/dev/null || true
    wait "$LOCKER" 2>/dev/null || true
}
# On a failure, what the locker said and the signals the saver had: a prompt
# or a reset the test did not ask for shows there.
report_locker() {
    echo "xsecurelock's log:"
    cat "$log"
    echo "signals to the saver:"
    grep -h 'SIG' "$WORK/strace.log" 2>/dev/null || echo none
    echo "savers running (the test watches ${HACK:-none}):"
    ps -o pid=,etimes=,args= -C vorluna || echo none
}
# shellcheck disable=SC2154 # status is the trap's own, set in it
trap 'status=$?; [ "$status" = 0 ] || [ "$status" = 77 ] || report_locker >&2; end_locker; cleanup' EXIT

# saver_started: sets HACK to the saver xsecurelock runs; false until it runs.
saver_started() {
    local multiplex
    multiplex=$(pgrep -P "$LOCKER" -x saver_multiplex || true)
    [ -n "$multiplex" ] && HACK=$(pgrep -P "$multiplex" -x vorluna || true)
    [ -n "${HACK:-}" ] && return 0
    ended "$LOCKER" && fail "xsecurelock ended: $(cat "$log")"
    return 1
}
# traced TEXT: true once strace's log holds TEXT.
traced() {
    grep -q "$1" "$WORK/strace.log"
}
wait_until 10 saver_started || fail "xsecurelock started no saver: $(cat "$log")"
strace -f -e trace=none -p "$HACK" -o "$WORK/strace.log" 2>/dev/null &
STRACE=$!
CLEANUP_PIDS+=("$STRACE")

window=$(tr '\0' '\n' <"/proc/$HACK/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[[ "$window" =~ ^[0-9]+$ ]] || fail "XSCREENSAVER_WINDOW is '$window', not decimal"
wait_for_child "$window" "xsecurelock's saver window" "$HACK"
grep -q "= $HACK\$" <<<"$(xprop -id "$CHILD" _NET_WM_PID)" || fail "the window inside is not Vorluna's"
[ "$(window_geometry "$CHILD")" = "$(window_geometry "$window")" ] \
    || fail "Vorluna at $(window_geometry "$CHILD") in a saver window at $(window_geometry "$window")"
echo "ok Vorluna fills xsecurelock's saver window $window ($(window_geometry "$window"))"

# Frame 60 or later first, so that a cycle started over shows frames a run
# that goes on cannot show, for some seconds: the prompt comes and goes in
# between, and a busy machine takes its time over screenshots.
expect_frame_past "the saver" "$size+0+0" 60
before=$FRAME
echo "ok the screen shows frame $before"

# A key opens the prompt; when it times out, xsecurelock resets the saver.
xdotool key a
wait_until 10 traced SIGUSR1 || fail "xsecurelock sent no SIGUSR1: $(cat "$log")"
# Once the prompt has gone, an earlier frame than before shows; the prompt
# itself is no frame.
wait_until 30 frame_shown "$size+0+0" 1 $((before - 1)) \
    || expect_frame "after SIGUSR1, a new cycle" "$size+0+0" 1 $((before - 1))
kill -0 "$HACK" 2>/dev/null && ! traced "^$HACK *+++" || fail "SIGUSR1 ended Vorluna: $(cat "$WORK/strace.log")"
echo "ok after xsecurelock's SIGUSR1 Vorluna still runs, showing frame $FRAME of a new cycle"

# The log of this saver's run: xsecurelock starts the saver again once it
# has ended, and that start logs as this one did.
cp "$log" "$WORK/run.log"
kill -TERM "$HACK"
wait_until 1 traced "^$HACK *+++" || true
grep -q "^$HACK *+++ exited with 0 +++" "$WORK/strace.log" \
    || fail "on SIGTERM: $(grep "^$HACK *+++" "$WORK/strace.log" || echo 'still running a second later')"
echo "ok SIGTERM ends Vorluna within a second with exit status 0"
# Qt's X11 plugin sends two _NET_WM_STATE client messages to the root for
# each window it makes, before mapping it, which xsecurelock 1.5 logs as
# unexpected: harmless, and so for any Qt program. Those two lines about
# Vorluna's window are accepted; any other line, beside xsecurelock's own
# about the prompt, fails.
harmless="xsecurelock: Received unexpected ClientMessage event _NET_WM_STATE on window $((CHILD))."
others=$(awk -v line="$harmless" 'n < 2 && substr($0, length($0) - length(line) + 1) == line { n++; next } 1' "$WORK/run.log" \
    | grep -v 'AUTH_TIMEOUT\|auth.* child failed\|XComposite\|saver child' || true)
[ -z "$others" ] || fail "xsecurelock logs: $others"
echo "ok xsecurelock logs nothing about Vorluna but Qt's two harmless lines"
