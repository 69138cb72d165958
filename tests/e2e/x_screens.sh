# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode on an X server with two separate screens (two root windows, no
# shared desktop, as "Xvfb -screen 0 ... -screen 1 ..." or a multi-head Xorg
# without Xinerama make it): each screen is covered by a window of its own
# that shows the animation, and a click on the second screen ends the saver.
source "$(dirname "$0")/lib.sh"

fd_file=$WORK/displayfd
Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -screen 1 640x480x24 -nolisten tcp 3>"$fd_file" 2>"$WORK/xvfb.log" &
CLEANUP_PIDS+=($!)
for i in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
done
[ -s "$fd_file" ] || fail "Xvfb did not start"
display=:$(head -n1 "$fd_file")
export DISPLAY=$display.0

stderr=$WORK/stderr
"$BIN/Vorluna.scr" /s 2>"$stderr" &
PID=$!
CLEANUP_PIDS+=("$PID")

# screen_window N WxH: prints the id of the saver's visible window on X
# screen N once it covers the screen (WxH+0+0); fails after ten seconds.
screen_window() {
    local id i
    for i in $(seq 200); do
        for id in $(DISPLAY=$display.$1 xdotool search --screen "$1" --onlyvisible --pid "$PID" 2>/dev/null); do
            [ "$(DISPLAY=$display.$1 window_geometry "$id")" = "$2+0+0" ] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    return 1
}
for row in "0 800x600" "1 640x480"; do
    read -r screen size <<<"$row"
    screen_window "$screen" "$size" >/dev/null || fail "screen $screen ($size) has no saver window covering it"
    # Drawn on: the root's picture there has more than one colour.
    DISPLAY=$display.$screen screenshot_regions "$WORK/screen$screen" "$size+0+0" \
        || fail "the saver's window on screen $screen shows nothing"
    echo "ok screen $screen ($size): covered by a saver window that shows the animation"
done

DISPLAY=$display.1 xdotool mousemove --screen 1 320 240 click 1
expect_saver_end "a click on screen 1" "$PID" "$stderr"
