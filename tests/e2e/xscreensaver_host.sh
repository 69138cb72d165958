# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Vorluna as a hack of the real XScreenSaver daemon (6.x), run as an
# unprivileged user with a private ~/.xscreensaver that selects it: once the
# daemon blanks, Vorluna's window is the only child of the daemon's window
# (XSCREENSAVER_WINDOW) and of its size, and the screen shows, pixel for
# pixel, a frame of the animation. After -deactivate the hack is gone within
# a second of the daemon's SIGTERM; when the daemon cycles to the next hack,
# it logs exit status 0 for the one it ended. The screen is not 640x480, the
# size a Qt window takes by default, so that a window left at that size shows.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

size=720x450
start_xvfb "$size"
start_xscreensaver

# hack_process: prints the pid of the running hack, waiting up to 10 s.
hack_process() {
    wait_until 10 hack_running && echo "$HACK_RUNNING"
}

# hack_running: sets HACK_RUNNING to the hack's pid; false when none runs.
hack_running() {
    HACK_RUNNING=$(hack_processes | head -n1)
    [ -n "$HACK_RUNNING" ]
}

# logged TEXT: true once the daemon's log holds TEXT.
logged() {
    grep -q "$1" "$LOG"
}

# expect_hack_drawing: the hack's window is the daemon window's only child, at
# its corner and size, and the screen shows a frame.
expect_hack_drawing() {
    local pid daemon_window
    pid=$(hack_process) || fail "no hack started: $(tail -n 20 "$LOG")"
    daemon_window=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    [ -n "$daemon_window" ] || fail "the hack has no XSCREENSAVER_WINDOW"
    wait_for_child "$daemon_window" "the hack" "$pid"
    grep -q "= $pid\$" <<<"$(xprop -id "$CHILD" _NET_WM_PID)" || fail "the window inside is not the hack's"
    [ "$(window_geometry "$daemon_window")" = "$size+0+0" ] || fail "daemon window at $(window_geometry "$daemon_window")"
    [ "$(window_geometry "$CHILD")" = "$size+0+0" ] || fail "hack window at $(window_geometry "$CHILD")"
    echo "ok the hack's window fills the daemon's window $daemon_window at $size"
    expect_frame "the hack" "$size+0+0"
    echo "ok the screen shows frame $FRAME"
    HACK_PID=$pid
}

xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate"
expect_hack_drawing

# The daemon takes its time under load; the second counts from its SIGTERM.
xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
wait_until 10 logged "killing pid $HACK_PID " || fail "the daemon does not end the hack: $(tail -n 8 "$LOG")"
# Once xscreensaver-gfx is gone the hack's parent is whatever reaps orphans
# here, which may leave it a zombie for a while: a zombie has ended.
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}
# stopped PID: true once PID has ended.
stopped() {
    ! running "$1"
}
wait_until 1 stopped "$HACK_PID" || fail "the hack is still running a second after -deactivate: $(tail -n 8 "$LOG")"
echo "ok no Vorluna process a second after -deactivate"

# How the daemon saw the hack end: when it cycles to the next hack (here the
# same one again, every 8 s) it ends the running one with SIGTERM and logs its
# exit status, which must be 0; XScreenSaver 6.06 words it "exited abnormally
# with status 0", and a hack killed by the signal "exited normally with SIGTERM".
# (A busy machine can take seconds to load the hack's libraries, before which
# no handler of its own can act: a shorter cycle would end it there.)
sed -i 's/^cycle: .*/cycle: 0:00:08/' "$USER_DIR/home/.xscreensaver"
xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate"
HACK_PID=$(hack_process) || fail "no hack started again: $(tail -n 20 "$LOG")"
wait_until 20 logged "child pid $HACK_PID (" || true
ended=$(grep "child pid $HACK_PID (" "$LOG" || true)
grep -q "(.*) exited.* with status 0$" <<<"$ended" || fail "the daemon logs: ${ended:-nothing on pid $HACK_PID}"
echo "ok the daemon logs exit status 0 when it cycles the hack"
xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
# The hack prints nothing: every line the log has of it is the daemon's own.
if grep -i vorluna "$LOG" | grep -v "xscreensaver-gfx: .*\(forked\|killing\|child pid\)" | grep -q .; then
    fail "the log has lines of the hack's own: $(grep -i vorluna "$LOG")"
fi
