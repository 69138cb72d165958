# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode on two monitors side by side: one window per screen, each at its
# own screen's geometry and each drawing its own animation at its own size; a
# key press or a click on either screen ends the program with exit code 0.
# Each window follows its screen through mode changes and moves, and goes
# when its screen is turned off.
# Xvfb's screens are separate X screens that Qt does not place side by side,
# so this test runs a private Xorg whose dummy video driver has two outputs.
source "$(dirname "$0")/lib.sh"

# The server itself, not the Xorg wrapper, which may insist on a console.
xorg=/usr/lib/xorg/Xorg
[ -x "$xorg" ] || xorg=$(command -v Xorg || true)
driver=$(ls /usr/lib/xorg/modules/drivers/dummy_drv.so /usr/lib/*/xorg/modules/drivers/dummy_drv.so 2>/dev/null | head -n1 || true)
if [ -z "$xorg" ] || [ -z "$driver" ]; then
    skip "no Xorg with the dummy video driver (xserver-xorg-core, xserver-xorg-video-dummy)"
fi

left=1024x768+0+0
right=800x600+1024+0

# start_xorg: starts the private Xorg on a free display and exports DISPLAY.
# The dummy driver needs no console, so the server takes no virtual terminal
# (and -sharevts -novtswitch would keep it from switching to one); an empty
# configuration folder keeps the machine's own snippets out.
start_xorg() {
    local fd_file=$WORK/xorg.displayfd i
    : >"$fd_file"
    mkdir -p "$WORK/xorg.conf.d"
    "$xorg" -config "$(cd "$SRC" && pwd)/tests/e2e/two_monitors.conf" -configdir "$WORK/xorg.conf.d" \
        -noreset -nolisten tcp -sharevts -novtswitch -logfile "$WORK/xorg.log" \
        -displayfd 3 3>"$fd_file" </dev/null >"$WORK/xorg.out" 2>&1 &
    XORG_PID=$!
    CLEANUP_PIDS+=("$XORG_PID")
    for i in $(seq 200); do
        [ -s "$fd_file" ] && break
        kill -0 "$XORG_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$fd_file" ] || return 1
    export DISPLAY=:$(head -n1 "$fd_file")
}

stop_xorg() {
    kill "$XORG_PID" 2>/dev/null || true
    wait "$XORG_PID" 2>/dev/null || true
}

# monitors: the monitors RandR reports, as WxH+X+Y words in its order.
monitors() {
    xrandr --listmonitors | sed -nE 's#^ *[0-9]+: [^ ]+ ([0-9]+)/[0-9]+x([0-9]+)/[0-9]+\+([0-9]+)\+([0-9]+) .*#\1x\2+\3+\4#p' | xargs
}

# place_screens: lights DUMMY1 (off until it gets a mode) right of DUMMY0 and
# waits until RandR reports the two monitors.
place_screens() {
    local i
    for i in $(seq 10); do
        # Adding the mode again, on a retry, is an error that does no harm.
        xrandr --addmode DUMMY1 800x600 2>/dev/null || true
        xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 \
            --output DUMMY1 --mode 800x600 --right-of DUMMY0 2>>"$WORK/xrandr.log" || true
        [ "$(monitors)" = "$left $right" ] && return 0
        sleep 0.2
    done
    return 1
}

placed=
for try in 1 2 3; do
    if start_xorg && place_screens; then
        placed=1
        break
    fi
    echo "Xorg set-up $try failed; monitors: $(monitors 2>&1)" >&2
    tail -n 20 "$WORK/xorg.log" "$WORK/xorg.out" "$WORK/xrandr.log" >&2 2>/dev/null || true
    stop_xorg
done
[ -n "$placed" ] || fail "could not set up Xorg with two monitors side by side"
echo "ok monitors $(monitors)"

stderr=$WORK/stderr

# start_saver: runs "Vorluna.scr /s" and checks that it shows exactly one
# window per screen, at that screen's geometry; sets PID.
start_saver() {
    local ids geometries
    "$BIN/Vorluna.scr" /s 2>"$stderr" &
    PID=$!
    CLEANUP_PIDS+=("$PID")
    ids=$(wait_for_windows "$PID" 2 10) || fail "no two saver windows"
    geometries=$(for id in $ids; do window_geometry "$id"; done | sort | xargs)
    [ "$geometries" = "$(printf '%s\n' "$left" "$right" | sort | xargs)" ] \
        || fail "windows at $geometries, screens at $left $right"
}

# --- Each screen's picture ---------------------------------------------------
# Each window animates on its own from frame 1 at its own size; frame k is
# drawn no sooner than k-1 timer periods of at least 95 ms after start. A new
# run is tried in case the screenshot caught a window in mid-update.
for attempt in 1 2 3; do
    started=$(date +%s%N)
    start_saver
    shot=$WORK/attempt$attempt
    screenshot_regions "$shot" "$left" "$right" || fail "a window shows nothing"
    last=$((($(date +%s%N) - started) / 95000000 + 1))
    xdotool key space
    expect_saver_end "key press after screenshot $attempt" "$PID" "$stderr"
    left_frame=$(matching_frame "$shot-1.png" "${left%%+*}" "$last") \
        && right_frame=$(matching_frame "$shot-2.png" "${right%%+*}" "$last") && break
    left_frame='' right_frame=''
done
[ -n "$left_frame" ] || fail "left screen equals no frame 1..$last: $(explain_mismatch "$shot-1.png" "${left%%+*}" "$last")"
[ -n "$right_frame" ] || fail "right screen equals no frame 1..$last: $(explain_mismatch "$shot-2.png" "${right%%+*}" "$last")"
echo "ok screens show frames $left_frame and $right_frame of 1..$last"

# --- Input on either screen ends the saver -----------------------------------
# A row: label, where the pointer goes (one move is tolerated), what xdotool does.
inputs=(
    "click on the left screen|512 384|click 1"
    "key press on the right screen|1424 300|key space"
    "click on the right screen|1424 300|click 1"
)
for row in "${inputs[@]}"; do
    IFS='|' read -r label position action <<<"$row"
    start_saver
    # shellcheck disable=SC2086 # the words are xdotool's arguments
    xdotool mousemove $position
    # shellcheck disable=SC2086
    xdotool $action
    expect_saver_end "$label" "$PID" "$stderr"
done

# --- Monitors that change while the saver runs -------------------------------
# Each window keeps covering its own screen through mode changes and a swap of
# places; the window of a screen turned off goes with it, and a screen turned
# on later gets none. Input still ends the saver.

# set_monitors EXPECTED XRANDR-ARGS...: runs xrandr and waits until RandR
# reports the EXPECTED monitors (WxH+X+Y words in its order).
set_monitors() {
    local expected=$1 i
    shift
    xrandr "$@" 2>>"$WORK/xrandr.log" || fail "xrandr $*: $(tail -n 3 "$WORK/xrandr.log")"
    for i in $(seq 50); do
        [ "$(monitors)" = "$expected" ] && return 0
        sleep 0.1
    done
    fail "xrandr $*: monitors $(monitors), not $expected"
}

# expect_windows LABEL GEOMETRY...: waits up to five seconds until the saver's
# visible windows are exactly at the GEOMETRY words (in any order).
expect_windows() {
    local label=$1 expected actual i
    shift
    expected=$(printf '%s\n' "$@" | sort | xargs)
    for i in $(seq 50); do
        kill -0 "$PID" 2>/dev/null || fail "$label: the saver ended"
        actual=$(for id in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do window_geometry "$id"; done | sort | xargs)
        [ "$actual" = "$expected" ] && { echo "ok $label: windows at $actual"; return 0; }
        sleep 0.1
    done
    fail "$label: windows at $actual, screens at $expected"
}

xrandr --addmode DUMMY1 1024x768 2>>"$WORK/xrandr.log" || true
start_saver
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
expect_saver_end "key press after the changes" "$PID" "$stderr"

# With every output off, Qt keeps its last screen as a stand-in for the root
# window: the window stays with it, and covers the monitor turned on next.
start_saver
set_monitors "$left" --output DUMMY1 --off
expect_windows "one screen left" "$left"
set_monitors "" --output DUMMY0 --off
sleep 1
kill -0 "$PID" 2>/dev/null || fail "the saver ended with every output off"
set_monitors 800x600+0+0 --output DUMMY0 --mode 800x600
expect_windows "a monitor on after all were off" 800x600+0+0
xdotool mousemove 400 300 key space
expect_saver_end "key press on it" "$PID" "$stderr"
