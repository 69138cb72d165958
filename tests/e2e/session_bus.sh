# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Hosts start savers in a bare environment: no session bus named
# (DBUS_SESSION_BUS_ADDRESS unset), no runtime folder (XDG_RUNTIME_DIR). In
# every form of the saver and the preview the program starts no bus, so no
# dbus-launch or dbus-daemon is left running on the display once it has
# ended, and prints nothing (Qt's warning about the runtime folder among it).
# The settings dialog may start a bus; it is not run here.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v dbus-launch >/dev/null || skip "dbus-launch (dbus-x11), which would start a bus, is not installed"
start_xvfb 320x240
unset DBUS_SESSION_BUS_ADDRESS
stderr=$WORK/stderr

# bus_processes: the pids of the bus programs running on this display.
bus_processes() {
    local pid
    for pid in $(pgrep -x 'dbus-launch|dbus-daemon'); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && echo "$pid"
    done
    return 0
}

# expect_no_bus LABEL: once the program has ended, no bus program is left
# that was not there before it started. (A bus of an earlier test's settings
# dialog may still be ending, its display number taken again by this test's
# server.)
expect_no_bus() {
    local left
    sleep 0.2
    left=$(bus_processes | grep -vxF -f <(printf '%s\n' "$BUS_BEFORE") || true)
    if [ -n "$left" ]; then
        # shellcheck disable=SC2086 # one pid a word
        kill $left 2>/dev/null || true
        fail "$1: a bus was started and left running: $(ps -o pid=,args= -p "$(tr '\n' ',' <<<"$left" | sed 's/,$//')")"
    fi
    echo "ok $1: no bus program left"
}

start_host 10 "$BIN/previewhost" 152 112
for arguments in /s --root -root "--window-id $HOST_ID" "/p $HOST_ID" XSCREENSAVER_WINDOW; do
    environment=()
    words=$arguments
    if [ "$arguments" = XSCREENSAVER_WINDOW ]; then
        environment=("XSCREENSAVER_WINDOW=$HOST_ID")
        words=--root
    fi
    label="${environment[*]:+${environment[*]} }$words"
    BUS_BEFORE=$(bus_processes)
    # shellcheck disable=SC2086 # the words are the arguments
    env -u XDG_RUNTIME_DIR "${environment[@]}" "$BIN/Vorluna.scr" $words 2>"$stderr" &
    pid=$!
    CLEANUP_PIDS+=("$pid")
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "$label: ended by itself: $(cat "$stderr")"
    end_with_sigterm "$label" "$pid"
    [ ! -s "$stderr" ] || fail "$label: printed: $(cat "$stderr")"
    expect_no_bus "$label"
done
stop_host
