# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The animation's pace, the one test that reads the clock: in saver mode and
# inside a host's window, with each view, the frames never come faster than
# the 100 ms refresh allows (plus the one a second of a host window's watch),
# and the animation moves on, by at least a frame a second on a busy machine.
# Every other test judges only which frames it sees.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480

# A coarse timer may fire 5% early, and one that fired late catches up with
# its schedule once; a frame asked for before the first screenshot may come
# out after it.
SHORTEST_PERIOD_MS=95
STEPS=40

# check_pace LABEL REGION WATCH: from the frame REGION shows now, follows the
# animation for STEPS frames; between the two screenshots no more frames may
# come than the refresh (and, with WATCH=1, a host window's watch) asks for,
# and no fewer than one a second.
check_pace() {
    local label=$1 region=$2 watch=$3 first started elapsed_ms allowed
    expect_frame "$label" "$region"
    started=$(now_ns)
    expect_frame "$label" "$region" "$FRAME"
    first=$FRAME
    expect_frame_past "$label" "$region" $((first + STEPS))
    elapsed_ms=$((($(now_ns) - started) / 1000000))
    allowed=$((elapsed_ms / SHORTEST_PERIOD_MS + 3 + watch * (elapsed_ms / (SHORTEST_PERIOD_MS * 10) + 2)))
    ((FRAME - first <= allowed)) \
        || fail "$label: frames $first to $FRAME in $elapsed_ms ms, where the refresh allows $allowed"
    ((FRAME - first >= elapsed_ms / 1000)) \
        || fail "$label: frames $first to $FRAME in $elapsed_ms ms, fewer than one a second"
    echo "ok $label: frames $first to $FRAME in $elapsed_ms ms (at most $allowed)"
}

for view in raster gl; do
    start_saver VORLUNA_DISPLAY=$view /s
    wait_for_windows "$SAVER" 1 10 >/dev/null || fail "/s $view: no window"
    check_pace "/s $view" 640x480+0+0 0
    end_with_sigterm "/s $view" "$SAVER"

    start_host 10 "$BIN/previewhost" 152 112
    host_command show
    host_command where
    read -r x y _ <<<"$HOST_ANSWER"
    start_saver VORLUNA_DISPLAY=$view /p "$HOST_ID"
    wait_for_child "$HOST_ID" "/p $view" "$SAVER"
    check_pace "/p $view" "152x112+$x+$y" 1
    end_with_sigterm "/p $view" "$SAVER"
    stop_host
done
