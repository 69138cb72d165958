# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode on an X server with two separate screens (two root windows, no
# shared desktop, as "Xvfb -screen 0 ... -screen 1 ..." or a multi-head Xorg
# without Xinerama make it): each screen is covered by a window of its own
# that shows a frame of the animation at its size, and a click on the second
# screen ends the saver.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 800x600 640x480
display=$DISPLAY
export DISPLAY=$display.0

start_saver /s

# screen_covered N WxH: true when a visible window of the saver's on X screen
# N covers the screen (WxH+0+0).
screen_covered() {
    local id
    for id in $(DISPLAY=$display.$1 xdotool search --screen "$1" --onlyvisible --pid "$SAVER" 2>/dev/null); do
        [ "$(DISPLAY=$display.$1 window_geometry "$id")" = "$2+0+0" ] && return 0
    done
    return 1
}
for row in "0 800x600" "1 640x480"; do
    read -r screen size <<<"$row"
    wait_until 10 screen_covered "$screen" "$size" || fail "screen $screen ($size) has no saver window covering it"
    DISPLAY=$display.$screen expect_frame "screen $screen" "$size+0+0"
    echo "ok screen $screen ($size): covered by a saver window that shows frame $FRAME"
done

DISPLAY=$display.1 xdotool mousemove --screen 1 320 240 click 1
expect_saver_end "a click on screen 1" "$SAVER" "$STDERR"
