# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode of the Windows executable under Wine: "/s" shows one window whose
# client area is the whole screen, as Windows itself reports it, and whose
# picture is, pixel for pixel, a frame of the animation as vorluna-frame
# computes it at the screen's size; a key press or a click ends the program
# within a second with exit code 0.
source "$(dirname "$0")/lib.sh"
use_wine windowinfo
source "$(dirname "$0")/win_lib.sh"

# Neither side a power of two, nor the height even: a view, texture or
# viewport one pixel off would show as blurred colour edges.
width=1002
height=601
size=${width}x$height
start_xvfb "$size"

# wait_for_saver: starts "Vorluna.scr /s" and waits until its one visible
# top-level window covers the screen; sets SHOWN to the time it was seen.
wait_for_saver() {
    local windows deadline=$((SECONDS + 30))
    start_scr /s
    while ((SECONDS < deadline)); do
        windows=$(windows_of Vorluna.scr)
        grep -q " 0 0 $width $height\$" <<<"$windows" && break
        kill -0 "$SCR_PID" 2>/dev/null || fail "the saver ended: $(cat "$WORK/scr.err")"
        sleep 0.1
    done
    [ "$(wc -l <<<"$windows")" -eq 1 ] || fail "not one saver window: $windows"
    [ "$(awk '{ print $3, $4, $5, $6, $7 }' <<<"$windows")" = "1 0 0 $width $height" ] \
        || fail "the saver's client area is not the $size screen: $windows"
    SHOWN=$(date +%s%N)
}

# find_frame IMAGE ESTIMATE LAST: prints the number of the frame, 1 to LAST,
# that IMAGE equals, trying the frames nearest ESTIMATE first.
find_frame() {
    local image=$1 estimate=$2 last=$3 step k
    for ((step = 0; step < last; step++)); do
        for k in $((estimate - step)) $((estimate + step)); do
            ((k >= 1 && k <= last)) || continue
            [ "$(pixel_difference "$image" "$(frame_image "$size" "$k")")" = 0 ] && { echo "$k"; return 0; }
            ((step == 0)) && break
        done
    done
    return 1
}

# --- The picture -------------------------------------------------------------
started=$(date +%s%N)
wait_for_saver
# Frames follow each other no sooner than 95 ms apart (a coarse 100 ms timer),
# so the time since start bounds the frame on screen from above; the time
# since the window was seen says roughly which it is. A screenshot may catch
# the window between two frames, so a few are taken, all before any is
# compared: computing the frames to compare with takes a while.
lasts=() estimates=()
for attempt in 1 2 3; do
    sleep 0.3
    taken=$(date +%s%N)
    import -window root "$WORK/screen-$attempt.png"
    lasts+=($((($(date +%s%N) - started) / 95000000 + 1)))
    estimates+=($(((taken - SHOWN) / 100000000 + 1)))
done
[ "${lasts[2]}" -le 392 ] || fail "too slow to take screenshots within the first palette's cycle"
frame=
for attempt in 1 2 3; do
    last=${lasts[attempt - 1]}
    frame=$(find_frame "$WORK/screen-$attempt.png" "${estimates[attempt - 1]}" "$last") && break
done
if [ -z "$frame" ]; then
    best='' best_count=''
    for ((k = 1; k <= last; k++)); do
        count=$(pixel_difference "$WORK/screen-3.png" "$(frame_image "$size" "$k")")
        if [ -z "$best" ] || [ "$count" -lt "$best_count" ]; then best=$k best_count=$count; fi
    done
    cp "$(frame_image "$size" "$best")" "$WORK/closest-frame-$best.png"
    compare "$WORK/screen-3.png" "$WORK/closest-frame-$best.png" "$WORK/difference.png" 2>/dev/null || true
    kept=$(keep_artifacts "$WORK"/screen-*.png "$WORK/closest-frame-$best.png" "$WORK/difference.png")
    fail "screenshot equals no frame 1..$last; closest is frame $best, $best_count pixels off; images in $kept"
fi
echo "ok the screen shows frame $frame of 1..$last"

# --- Input that ends it -------------------------------------------------------
# The saver window is the active one, so Wine gives its X window the focus.
xdotool key space
expect_scr_end "key press" 1
echo "ok a key press ends it with 0"

wait_for_saver
xdotool mousemove $((width / 2)) $((height / 2)) click 1
expect_scr_end "click" 1
echo "ok a click ends it with 0"
