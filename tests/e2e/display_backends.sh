# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Both ways of drawing, on the real executable: with the OpenGL view and the
# raster view forced (VORLUNA_DISPLAY), and with the automatic choice where
# OpenGL cannot serve (Mesa made an OpenGL 1.4 without framebuffer objects;
# indirect rendering, where no context can be made), the screen shows a frame
# of the animation pixel for pixel, a key ends the saver at once with exit
# code 0, and nothing is printed. OpenGL forced under those overrides prints
# one line that says why it is not used, and the raster view draws. Then the limits: a preview host of 32767 x
# 32767 pixels (the most X allows) is filled without the process growing to
# gigabytes, keeps animating and ends on SIGTERM within a second; and a
# SIGTERM or a key while the first frames of a 3840x2160 screen are being made
# ends the saver within a second too.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

size=800x500
start_xvfb "$size"

# saver_shows_frame LABEL ENV...: the saver, run with ENV, shows an exact frame
# and ends on a key, printing SAYS (nothing unless set) and no more, but for
# Mesa's own warnings about the test's overrides.
SAYS=
saver_shows_frame() {
    local label=$1
    shift
    start_saver "$@" /s
    wait_for_windows "$SAVER" 1 10 >/dev/null || fail "$label: no saver window"
    expect_frame "$label" "$size+0+0"
    xdotool key space
    wait_exit_status "$SAVER" 1 || fail "$label: still running a second after a key"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$label: exit code $EXIT_STATUS after a key"
    [ "$(grep -v "^Warning: extension '.*' cannot be disabled$" "$STDERR" || true)" = "$SAYS" ] \
        || fail "$label: printed: $(cat "$STDERR")"
    [ -z "$(display_processes Vorluna.scr)" ] || fail "$label: a Vorluna process is left"
    echo "ok $label: frame $FRAME, pixel for pixel; a key ends it"
}

saver_shows_frame "OpenGL forced" VORLUNA_DISPLAY=gl
saver_shows_frame "raster forced" VORLUNA_DISPLAY=raster
saver_shows_frame "automatic, OpenGL 1.4 without framebuffer objects" MESA_GL_VERSION_OVERRIDE=1.4 \
    "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object"
saver_shows_frame "automatic, indirect rendering" LIBGL_ALWAYS_INDIRECT=1
# OpenGL forced where it cannot draw: one line says why, and the raster view
# draws.
fallback="drawing without OpenGL"
SAYS="vorluna: VORLUNA_DISPLAY=gl is not used: OpenGL 2.1 has no framebuffer objects; $fallback"
saver_shows_frame "OpenGL forced, no framebuffer objects" VORLUNA_DISPLAY=gl \
    "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object"
SAYS="vorluna: VORLUNA_DISPLAY=gl is not used: OpenGL 1.4 is older than 1.5; $fallback"
saver_shows_frame "OpenGL forced, OpenGL 1.4" VORLUNA_DISPLAY=gl MESA_GL_VERSION_OVERRIDE=1.4
SAYS="vorluna: VORLUNA_DISPLAY=gl is not used: no OpenGL context could be made; $fallback"
saver_shows_frame "OpenGL forced, indirect rendering" VORLUNA_DISPLAY=gl LIBGL_ALWAYS_INDIRECT=1
SAYS=

# --- A host of 32767 x 32767 pixels -----------------------------------------
start_host 10 "$BIN/previewhost" 32767 32767 0 0
start_saver /p "$HOST_ID"
pid=$SAVER
sleep 2
import -window root -crop "${size}+0+0" +repage "$WORK/big1.png"
sleep 1
import -window root -crop "${size}+0+0" +repage "$WORK/big2.png"
kill -0 "$pid" 2>/dev/null || fail "32767x32767 host: the preview ended"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
[ "$peak" -lt $((4 * 1024 * 1024)) ] || fail "32767x32767 host: the process grew to $peak kB"
[ "$(pixel_difference "$WORK/big1.png" "$WORK/big2.png")" -gt 0 ] || fail "32767x32767 host: the picture stands still"
kill -TERM "$pid"
expect_saver_end "32767x32767 host: SIGTERM ends it" "$pid" "$STDERR" >/dev/null
stop_host
echo "ok 32767x32767 host: animates, at most $((peak / 1024)) MB, SIGTERM ends it"

# --- Quitting during the first frames of a 3840x2160 screen -------------------
start_xvfb 3840x2160
for how in SIGTERM key; do
    start_saver /s
    pid=$SAVER
    # Once the window shows: before that a busy machine may still be loading
    # the program's libraries, where no handler of its own can act yet.
    wait_for_windows "$pid" 1 10 >/dev/null || fail "4K: no saver window"
    if [ "$how" = key ]; then
        xdotool key space
    else
        kill -TERM "$pid"
    fi
    expect_saver_end "4K: a $how during the first frames ends the saver" "$pid" "$STDERR"
done
