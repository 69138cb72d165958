# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Memory pressure on the real executable: a raster saver whose address space
# cannot hold frames at its screen's size (3840x2160 under `ulimit -v
# 300000`, 7680x4320 under 400000) draws a smaller picture stretched over the
# screen, says so in one line on standard error and never again, keeps
# animating, and ends on a key with exit code 0.
source "$(dirname "$0")/lib.sh"

stderr=$WORK/stderr

# corner_picture FILE: writes the screen's top-left 640x400 pixels to FILE
# and prints how many colours they hold.
corner_picture() {
    import -window root -crop 640x400+0+0 +repage "$1"
    identify -format %k "$1"
}

for row in "3840x2160 300000" "7680x4320 400000"; do
    read -r size limit <<<"$row"
    label="$size under ulimit -v $limit"
    start_xvfb "$size"
    (ulimit -v "$limit" && exec env VORLUNA_DISPLAY=raster "$BIN/Vorluna.scr" /s) 2>"$stderr" &
    pid=$!
    CLEANUP_PIDS+=("$pid")
    wait_for_windows "$pid" 1 10 >/dev/null || fail "$label: no saver window"
    # A picture, not a black screen.
    colours=1
    for i in $(seq 100); do
        colours=$(corner_picture "$WORK/first.png")
        [ "$colours" -gt 1 ] && break
        kill -0 "$pid" 2>/dev/null || fail "$label: ended: $(cat "$stderr")"
        sleep 0.1
    done
    [ "$colours" -gt 1 ] || fail "$label: the screen stays black; printed: $(cat "$stderr")"
    # Still animating, with the one line and no more.
    sleep 2
    corner_picture "$WORK/later.png" >/dev/null
    [ "$(pixel_difference "$WORK/first.png" "$WORK/later.png")" -gt 0 ] || fail "$label: the picture stands still"
    grep -Eqx "vorluna: not enough memory for $size; drawing at [0-9]+x[0-9]+" "$stderr" \
        || fail "$label: printed: $(cat "$stderr")"
    [ "$(wc -l <"$stderr")" -eq 1 ] || fail "$label: printed more than one line: $(cat "$stderr")"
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
    (ulimit -v "$limit" && exec env VORLUNA_DISPLAY=gl "$BIN/Vorluna.scr" /s) 2>"$stderr" &
    pid=$!
    CLEANUP_PIDS+=("$pid")
    wait_for_windows "$pid" 1 10 >/dev/null || fail "$label: no saver window: $(cat "$stderr")"
    colours=1
    for i in $(seq 100); do
        colours=$(corner_picture "$WORK/first.png")
        [ "$colours" -gt 1 ] && break
        kill -0 "$pid" 2>/dev/null || fail "$label: ended: $(cat "$stderr")"
        sleep 0.1
    done
    [ "$colours" -gt 1 ] || fail "$label: the screen stays black; printed: $(cat "$stderr")"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$label: ended: $(cat "$stderr")"
    [ "$(head -n1 "$stderr")" = "vorluna: VORLUNA_DISPLAY=gl is not used: not enough memory for an OpenGL driver; drawing without OpenGL" ] \
        || fail "$label: printed: $(cat "$stderr")"
    # The raster view's own line may follow, where its frames do not fit either.
    ! grep -qv "^vorluna: " "$stderr" || fail "$label: printed: $(cat "$stderr")"
    xdotool key space
    wait_exit_status "$pid" 2 || fail "$label: still running 2 s after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS"
    echo "ok $label: drawn without OpenGL, $(wc -l <"$stderr") line(s)"
done

# Less still: Qt cannot get the window's own pixels (its backing store) at
# 3840x2160 under 260000, or only just. Whichever way it goes, the program
# says so in a line of its own at most once per kind (a smaller picture, or
# nothing shown), Qt in one line of its own, the painter never (at every
# paint, it would flood the log), and a key still ends it with 0.
start_xvfb 3840x2160
(ulimit -v 260000 && exec env VORLUNA_DISPLAY=raster "$BIN/Vorluna.scr" /s) 2>"$stderr" &
pid=$!
CLEANUP_PIDS+=("$pid")
wait_for_windows "$pid" 1 10 >/dev/null || fail "260000: no saver window"
sleep 3
lines=$(wc -l <"$stderr")
sleep 2
[ "$(wc -l <"$stderr")" -eq "$lines" ] || fail "260000: more lines keep coming: $(cat "$stderr")"
grep -q '^vorluna: not enough memory for ' "$stderr" || fail "260000: nothing said: $(cat "$stderr")"
[ "$(grep -c '^vorluna: not enough memory for [0-9]*x[0-9]*; drawing at' "$stderr")" -le 1 ] \
    || fail "260000: repeated: $(cat "$stderr")"
[ "$(grep -c '^vorluna: not enough memory for a window' "$stderr")" -le 1 ] || fail "260000: repeated: $(cat "$stderr")"
! grep -q 'QPainter\|paintEngine' "$stderr" || fail "260000: painted without a device: $(cat "$stderr")"
[ "$lines" -le 3 ] || fail "260000: printed: $(cat "$stderr")"
xdotool key space
wait_exit_status "$pid" 1 || fail "260000: still running a second after a key"
[ "$EXIT_STATUS" -eq 0 ] || fail "260000: exit code $EXIT_STATUS"
echo "ok 3840x2160 under ulimit -v 260000: $(tr '\n' '|' <"$stderr")"
