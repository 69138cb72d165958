# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode on two monitors side by side: one window per screen, each at its
# own screen's geometry and each drawing its own animation at its own size; a
# key press or a click on either screen ends the program with exit code 0.
# Each window follows its screen through mode changes and moves, and goes
# when its screen is turned off.
# Xvfb's screens are separate X screens that Qt does not place side by side,
# so this test runs a private Xorg whose dummy video driver has two outputs.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

left=1024x768+0+0
right=800x600+1024+0
start_dummy_xorg
echo "ok monitors $(monitors)"

# start_two: runs "Vorluna.scr /s" and checks that it shows exactly one
# window per screen, at that screen's geometry.
start_two() {
    local ids geometries
    start_saver /s
    ids=$(wait_for_windows "$SAVER" 2 10) || fail "no two saver windows"
    geometries=$(for id in $ids; do window_geometry "$id"; done | sort | xargs)
    [ "$geometries" = "$(printf '%s\n' "$left" "$right" | sort | xargs)" ] \
        || fail "windows at $geometries, screens at $left $right"
}

# --- Each screen's picture ---------------------------------------------------
# Each window animates on its own from frame 1 at its own size.
start_two
expect_frame "left screen" "$left"
left_frame=$FRAME
expect_frame "right screen" "$right"
xdotool key space
expect_saver_end "key press" "$SAVER" "$STDERR"
echo "ok screens show frames $left_frame and $FRAME"

# --- Input on either screen ends the saver -----------------------------------
# A row: label, where the pointer goes (one move is tolerated), what xdotool does.
inputs=(
    "click on the left screen|512 384|click 1"
    "key press on the right screen|1424 300|key space"
    "click on the right screen|1424 300|click 1"
)
for row in "${inputs[@]}"; do
    IFS='|' read -r label position action <<<"$row"
    start_two
    # shellcheck disable=SC2086 # the words are xdotool's arguments
    xdotool mousemove $position
    # shellcheck disable=SC2086 # the words are the action and its arguments
    xdotool $action
    expect_saver_end "$label" "$SAVER" "$STDERR"
done

# --- Monitors that change while the saver runs -------------------------------
# Each window keeps covering its own screen through mode changes and a swap of
# places; the window of a screen turned off goes with it, and a screen turned
# on later gets none. Input still ends the saver.

# set_monitors EXPECTED XRANDR-ARGS...: runs xrandr and waits until RandR
# reports the EXPECTED monitors (WxH+X+Y words in its order).
set_monitors() {
    local expected=$1
    shift
    xrandr "$@" 2>>"$WORK/xrandr.log" || fail "xrandr $*: $(tail -n 3 "$WORK/xrandr.log")"
    wait_until 5 monitors_are "$expected" || fail "xrandr $*: monitors $(monitors), not $expected"
}

# monitors_are WORDS: true when RandR reports the monitors WORDS.
monitors_are() {
    [ "$(monitors)" = "$1" ]
}

# expect_windows LABEL GEOMETRY...: waits until the saver's visible windows
# are exactly at the GEOMETRY words (in any order).
expect_windows() {
    local label=$1 expected
    shift
    expected=$(printf '%s\n' "$@" | sort | xargs)
    wait_until 10 windows_at "$label" "$expected" || fail "$label: windows at $ACTUAL, screens at $expected"
    echo "ok $label: windows at $ACTUAL"
}

# windows_at LABEL WORDS: sets ACTUAL to the saver's windows' geometries,
# sorted; true when they are WORDS.
windows_at() {
    ended "$SAVER" && fail "$1: the saver ended"
    ACTUAL=$(for id in $(xdotool search --onlyvisible --pid "$SAVER" 2>/dev/null); do window_geometry "$id"; done | sort | xargs)
    [ "$ACTUAL" = "$2" ]
}

xrandr --addmode DUMMY1 1024x768 2>>"$WORK/xrandr.log" || true
start_two
set_monitors "1024x768+0+0 1024x768+1024+0" --output DUMMY1 --mode 1024x768
expect_windows "right screen from 800x600 to 1024x768" 1024x768+0+0 1024x768+1024+0
# The strips the old size left bare (the bare root is black) are drawn on.
screenshot_regions "$WORK/grown" 224x768+1824+0 1024x168+1024+600 || fail "the grown screen's new strips show nothing"
set_monitors "$left $right" --output DUMMY1 --mode 800x600
expect_windows "right screen back to 800x600" "$left" "$right"
set_monitors "1024x768+800+0 800x600+0+0" --output DUMMY1 --pos 0x0 --output DUMMY0 --pos 800x0
expect_windows "screens swapped" 800x600+0+0 1024x768+800+0
set_monitors "1024x768+0+0" --output DUMMY1 --off
expect_windows "right screen turned off" 1024x768+0+0
set_monitors "1024x768+0+0 800x600+1024+0" --output DUMMY1 --mode 800x600 --right-of DUMMY0
# Nothing shows when a window would appear: give it a second.
sleep 1
expect_windows "screen turned on again, no window for it" 1024x768+0+0
xdotool mousemove 512 384 key space
expect_saver_end "key press after the changes" "$SAVER" "$STDERR"

# With every output off, Qt keeps its last screen as a stand-in for the root
# window: the window stays with it, and covers the monitor turned on next.
start_two
set_monitors "$left" --output DUMMY1 --off
expect_windows "one screen left" "$left"
set_monitors "" --output DUMMY0 --off
sleep 1
kill -0 "$SAVER" 2>/dev/null || fail "the saver ended with every output off"
set_monitors 800x600+0+0 --output DUMMY0 --mode 800x600
expect_windows "a monitor on after all were off" 800x600+0+0
xdotool mousemove 400 300 key space
expect_saver_end "key press on it" "$SAVER" "$STDERR"
