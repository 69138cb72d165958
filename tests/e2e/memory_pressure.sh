# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Memory pressure on the real executable: a raster saver whose address space
# cannot hold frames at its screen's size (3840x2160 under `ulimit -v
# 170000`, 7680x4320 under 400000) draws a smaller picture stretched over the
# screen, says so in one line on standard error and never again, keeps
# animating, and ends on a key with exit code 0. Across a sweep of limits it
# always shows a picture, or says in one line that nothing fits; Qt's own
# line about the window's shared memory is the only other one it may print.
# OpenGL forced where the limit leaves its driver no room, for itself and
# for the screen's pixels, gives the raster view and one line saying why;
# just above that line OpenGL stays. Where Qt cannot even start its
# threads, one line and exit code 1.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

stderr=$WORK/stderr

# own_lines: what the program printed, but for Qt's line about the shared
# memory for a window's pixels (it then does without).
own_lines() {
    grep -v '^qt.qpa.xcb: failed to mmap segment from X server' "$stderr" || true
}

# start_limited LIMIT LABEL [VIEW]: starts the saver under `ulimit -v LIMIT`
# with VORLUNA_DISPLAY=VIEW (raster), its stderr into $stderr, and waits for
# its window; sets pid.
start_limited() {
    (ulimit -v "$1" && exec env VORLUNA_DISPLAY="${3:-raster}" "$BIN/Vorluna.scr" /s) 2>"$stderr" &
    pid=$!
    CLEANUP_PIDS+=("$pid")
    wait_for_windows "$pid" 1 10 >/dev/null || fail "$2: no saver window: $(cat "$stderr")"
}

# said: true once the program has printed a line of its own.
said() {
    [ -n "$(own_lines)" ]
}

# wait_for_picture FILE LABEL: waits until the screen's corner shows a
# picture, not black, and keeps it in FILE.
wait_for_picture() {
    wait_until 30 picture_shown "$@" || fail "$2: the screen stays black; printed: $(cat "$stderr")"
}

# picture_shown FILE LABEL: one screenshot of wait_for_picture.
picture_shown() {
    [ "$(corner_picture "$1")" -gt 1 ] && return 0
    ended "$pid" && fail "$2: ended: $(cat "$stderr")"
    return 1
}

# corner_changed: true once the screen's corner shows another picture than
# first.png.
corner_changed() {
    corner_picture "$WORK/later.png" >/dev/null
    [ "$(pixel_difference "$WORK/first.png" "$WORK/later.png")" -gt 0 ]
}

# corner_picture FILE: writes the screen's top-left 640x400 pixels to FILE
# and prints how many colours they hold.
corner_picture() {
    import -window root -crop 640x400+0+0 +repage "$1"
    identify -format %k "$1"
}

for row in "3840x2160 170000" "7680x4320 400000"; do
    read -r size limit <<<"$row"
    label="$size under ulimit -v $limit"
    start_xvfb "$size"
    start_limited "$limit" "$label"
    wait_for_picture "$WORK/first.png" "$label"
    # Still animating, with the one line and no more.
    wait_until 30 corner_changed || fail "$label: the picture stands still"
    grep -Eqx "vorluna: not enough memory for $size; drawing at [0-9]+x[0-9]+" "$stderr" \
        || fail "$label: printed: $(cat "$stderr")"
    [ "$(own_lines | wc -l)" -eq 1 ] || fail "$label: printed more than one line: $(cat "$stderr")"
    xdotool key space
    wait_exit_status "$pid" 1 || fail "$label: still running a second after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    echo "ok $label: $(cat "$stderr")"
done

# OpenGL forced where the address space leaves its driver no room (Mesa's
# software rasteriser crashed in the context's creation at 1920x1080 under
# 350000 to 550000, and aborted in LLVM at its first frames above): the
# raster view draws, and one line says why.
start_xvfb 1920x1080
for limit in 350000 450000 700000; do
    label="OpenGL forced, 1920x1080 under ulimit -v $limit"
    start_limited "$limit" "$label" gl
    wait_for_picture "$WORK/first.png" "$label"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$label: ended: $(cat "$stderr")"
    [ "$(head -n1 "$stderr")" = "vorluna: VORLUNA_DISPLAY=gl is not used: not enough memory for an OpenGL driver; drawing without OpenGL" ] \
        || fail "$label: printed: $(cat "$stderr")"
    # The raster view's own line may follow, where its frames do not fit either.
    own_lines | grep -vq "^vorluna: " && fail "$label: printed: $(cat "$stderr")"
    xdotool key space
    wait_exit_status "$pid" 2 || fail "$label: still running 2 s after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    echo "ok $label: drawn without OpenGL, $(wc -l <"$stderr") line(s)"
done

# The line grows with the screen: 1 GiB for the driver and 40 bytes a
# pixel (DisplayChoice::roomForOpenGL), in KiB below. A limit of exactly that
# leaves less, since the program holds some of it (about 95 MB when it
# asks); 250 MB more leaves enough. Mesa took 1.32 GB at 7680x4320 from
# there, and crashed, or drew nothing for minutes, where it had less.
for row in "1920x1080 1129576" "3840x2160 1372576" "7680x4320 2344576"; do
    read -r size line <<<"$row"
    start_xvfb "$size"
    label="OpenGL forced, $size under ulimit -v $line"
    start_limited "$line" "$label" gl
    wait_for_picture "$WORK/first.png" "$label"
    [ "$(own_lines)" = "vorluna: VORLUNA_DISPLAY=gl is not used: not enough memory for an OpenGL driver; drawing without OpenGL" ] \
        || fail "$label: printed: $(cat "$stderr")"
    xdotool key space
    wait_exit_status "$pid" 2 || fail "$label: still running 2 s after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    echo "ok $label: drawn without OpenGL"

    limit=$((line + 250000))
    label="OpenGL forced, $size under ulimit -v $limit"
    start_limited "$limit" "$label" gl
    # The window is made after the choice: a refusal would be printed by now.
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "$label: ended: $(cat "$stderr")"
    [ -z "$(own_lines)" ] || fail "$label: printed: $(cat "$stderr")"
    kill -TERM "$pid"
    wait_exit_status "$pid" 2 || fail "$label: still running 2 s after SIGTERM"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    echo "ok $label: OpenGL kept"
done

# A sweep at 3840x2160 from 150 to 300 MB: every limit gives a picture,
# smaller where the frames do not fit, and a key ends it with 0. (Where not
# even the window's own pixels fit, below, one line says so.)
start_xvfb 3840x2160
for limit in $(seq 150000 10000 300000); do
    start_limited "$limit" "$limit"
    wait_for_picture "$WORK/sweep.png" "$limit"
    own_lines | grep -vEqx 'vorluna: not enough memory for 3840x2160; drawing at [0-9]+x[0-9]+' \
        && fail "$limit: printed: $(cat "$stderr")"
    xdotool key space
    wait_exit_status "$pid" 1 || fail "$limit: still running a second after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$limit: exit code $EXIT_STATUS"
    echo "ok $limit: a picture $(tr '\n' '|' <"$stderr")"
done

# Less still: under 110000 and 120000 Qt cannot get the window's own pixels
# (its backing store) at 3840x2160, however small the frames are made to
# leave it room. The program says so in one line, Qt in lines of its own, the
# painter never (at every paint, it would flood the log), it computes no more
# frames, and a key still ends it with 0.
for limit in 110000 120000; do
    start_limited "$limit" "$limit"
    wait_until 10 said || true
    [ "$(own_lines)" = "vorluna: not enough memory for a window of 3840x2160; showing nothing" ] \
        || fail "$limit: printed: $(cat "$stderr")"
    sleep 2
    [ "$(own_lines | wc -l)" -eq 1 ] || fail "$limit: more lines: $(cat "$stderr")"
    cpu_before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep 1
    cpu_after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    [ $((cpu_after - cpu_before)) -le 5 ] || fail "$limit: still working: $((cpu_after - cpu_before)) ticks in a second"
    xdotool key space
    wait_exit_status "$pid" 1 || fail "$limit: still running a second after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$limit: exit code $EXIT_STATUS"
    echo "ok 3840x2160 under ulimit -v $limit: $(tr '\n' '|' <"$stderr")"
done

# Under 100000 Qt cannot even start its X event reader: no key would ever
# arrive. One line, and exit code 1.
(ulimit -v 100000 && exec "$BIN/Vorluna.scr" /s) 2>"$stderr" &
pid=$!
CLEANUP_PIDS+=("$pid")
wait_exit_status "$pid" 5 || fail "100000: still running 5 s on: $(cat "$stderr")"
[ "$EXIT_STATUS" -eq 1 ] || fail "100000: exit code $EXIT_STATUS: $(cat "$stderr")"
[ "$(cat "$stderr")" = "vorluna: cannot start Qt's threads (Resource temporarily unavailable)" ] \
    || fail "100000: printed: $(cat "$stderr")"
echo "ok 3840x2160 under ulimit -v 100000: $(cat "$stderr")"
