# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# XScreenSaver on two monitors, as the real daemon runs it on a private Xorg
# with the dummy driver: one Vorluna per monitor, each filling the daemon's
# window on that monitor; when a monitor's mode changes, the daemon resizes
# its window and Vorluna follows within a second.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_dummy_xorg
start_xscreensaver

# hacks_by_window: prints "DAEMON_WINDOW_GEOMETRY VORLUNA_GEOMETRY" for each
# running hack, sorted; VORLUNA_GEOMETRY is "none" while it has no window.
hacks_by_window() {
    local pid window child
    for pid in $(hack_processes); do
        window=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p')
        [ -n "$window" ] || continue
        child=$(xwininfo -id "$window" -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }' | head -n1)
        echo "$(window_geometry "$window") $([ -n "$child" ] && window_geometry "$child" || echo none)"
    done | sort | xargs
}

# expect_hacks WANTED: waits up to 10 s until hacks_by_window prints WANTED.
expect_hacks() {
    wait_until 10 hacks_are "$1" || fail "hacks: $(hacks_by_window); wanted: $1"
}

# hacks_are WANTED: true when hacks_by_window prints WANTED.
hacks_are() {
    [ "$(hacks_by_window)" = "$1" ]
}

xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate"
# The child's position is relative to the root, as xwininfo gives it.
expect_hacks "1024x768+0+0 1024x768+0+0 800x600+1024+0 800x600+1024+0"
echo "ok one Vorluna on each monitor, each filling the daemon's window"
xrandr --output DUMMY0 --mode 800x600
expect_hacks "800x600+0+0 800x600+0+0 800x600+1024+0 800x600+1024+0"
echo "ok after DUMMY0 went to 800x600 its Vorluna follows the daemon's window"
xrandr --output DUMMY0 --mode 1024x768
expect_hacks "1024x768+0+0 1024x768+0+0 800x600+1024+0 800x600+1024+0"
echo "ok and back at 1024x768"
xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
