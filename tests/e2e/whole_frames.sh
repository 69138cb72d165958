# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Whole frames only: screenshots taken at random moments, from the moment the
# window appears, each equal pixel for pixel to exactly one frame of the frame
# tool; never parts of two frames, never a first frame still being drawn.
# Black counts as "no frame yet" only until the first frame was seen. Half-way
# SIGUSR1 starts the cycle over: the screenshots after it show the old cycle's
# frames until the new cycle's first one, then only the new cycle's (an early
# frame can be either's). In saver
# mode at two screen sizes and in preview mode, with each view.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# capture REGION COUNT: takes COUNT screenshots of the whole screen, 0-150 ms
# apart, from now; SIGUSR1 goes to SAVER before the middle one. Writes each to
# WORK/shot-N.miff.
capture() {
    local count=$2 n
    for ((n = 1; n <= count; n++)); do
        if [ "$n" = $((count / 2 + 1)) ]; then
            kill -USR1 "$SAVER" || fail "$CASE: no saver to send SIGUSR1 to"
        fi
        screenshot_root "$WORK/shot-$n.miff" || fail "$CASE: no screenshot"
        sleep "$(printf '0.%03d' $((RANDOM % 151)))"
    done
    kill -0 "$SAVER" 2>/dev/null || fail "$CASE: the saver ended: $(cat "$STDERR")"
}

# check_shots REGION COUNT: each screenshot shows exactly one frame, frames
# only go forward, and after SIGUSR1 (sent before the middle one), once a
# frame of the new cycle shows (one before the old cycle's last), only the
# new cycle's.
check_shots() {
    local region=$1 count=$2 size=${1%%+*} n old=1 new=0 seen=0 shot colours k
    for ((n = 1; n <= count; n++)); do
        shot=$WORK/shot-$n.png
        colours=$(convert "$WORK/shot-$n.miff" -crop "$region" +repage -write "$shot" -format '%k %[pixel:p{0,0}]' info:)
        if [ "$seen" = 0 ] && [[ $colours == "1 "* ]] && [[ ${colours#* } =~ ^(black|s?rgb\(0,0,0\))$ ]]; then
            continue
        fi
        seen=1
        if ((new > 0)); then
            k=$(frame_among "$shot" "$size" "$new" "$CYCLE_FRAMES") && { new=$k; continue; }
        elif ((n > count / 2)); then
            # The old cycle's frame until the signal reaches the view.
            if k=$(frame_among "$shot" "$size" 1 "$CYCLE_FRAMES"); then
                if ((k < old)); then new=$k; else old=$k; fi
                continue
            fi
        else
            k=$(frame_among "$shot" "$size" "$old" "$CYCLE_FRAMES") && { old=$k; continue; }
        fi
        fail "$CASE: screenshot $n of $count shows no frame (old cycle from $old, new from $((new > 0 ? new : 1))):" \
            "$(explain_mismatch "$shot" "$size" 1 "$CYCLE_FRAMES")"
    done
    echo "ok $CASE: $count screenshots, each a whole frame; frame $old of the first cycle, $new of the one SIGUSR1 began"
}

# run_case VIEW COUNT REGION ARGUMENT...: starts the saver with the VIEW
# (raster or gl) and ARGUMENTs, waits for its window, takes COUNT screenshots
# of REGION, ends it and checks them.
run_case() {
    local view=$1 count=$2 region=$3
    shift 3
    start_saver VORLUNA_DISPLAY="$view" "$@"
    wait_for_windows "$SAVER" 1 10 >/dev/null || fail "$CASE: no window: $(cat "$STDERR")"
    capture "$region" "$count"
    end_with_sigterm "$CASE" "$SAVER"
    [ ! -s "$STDERR" ] || fail "$CASE: printed: $(cat "$STDERR")"
    check_shots "$region" "$count"
}

# --- Saver mode ----------------------------------------------------------------
# Fewer screenshots where a frame is slow to come: the OpenGL view at
# 3840x2160 on a software renderer shows one or two a second.
saver_cases=(
    "1920x1080 raster 16"
    "1920x1080 gl 16"
    "3840x2160 raster 12"
    "3840x2160 gl 6"
)
screen=
for row in "${saver_cases[@]}"; do
    read -r size view count <<<"$row"
    [ "$size" = "$screen" ] || { start_xvfb "$size"; screen=$size; }
    CASE="/s $view $size"
    run_case "$view" "$count" "$size+0+0" /s
done

# --- Preview mode --------------------------------------------------------------
# At the size of the preview pane on the Windows settings page.
start_xvfb 640x480
start_host 10 "$BIN/previewhost" 152 112
host_command show
host_command where
read -r x y _ <<<"$HOST_ANSWER"
for view in raster gl; do
    CASE="/p $view"
    run_case "$view" 16 "152x112+$x+$y" /p "$HOST_ID"
done
stop_host
