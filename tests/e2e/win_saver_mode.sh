# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Saver mode of the Windows executable under Wine: "/s" shows one window whose
# client area is the whole screen, as Windows itself reports it, and whose
# picture is, pixel for pixel, a frame of the animation as vorluna-frame
# computes it at the screen's size; a key press or a click ends the program
# within a second with exit code 0. So it is with either way of drawing forced
# (VORLUNA_DISPLAY), and with the automatic choice where Wine's OpenGL (the
# host's Mesa) reports itself as OpenGL 1.4; OpenGL forced where it reports
# 1.1 says why in one line and draws without it. (Mesa's framebuffer-object
# extensions cannot be taken away here as well: Wine's own OpenGL layer then
# crashes as the program starts, whichever way it draws.)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine windowinfo
# shellcheck source=win_lib.sh
source "$(dirname "$0")/win_lib.sh"

# Neither side a power of two, nor the height even: a view, texture or
# viewport one pixel off would show as blurred colour edges.
width=1002
height=601
size=${width}x$height
start_xvfb "$size"

# wait_for_saver [ENV...]: starts "Vorluna.scr /s" (with ENV) and waits until its one visible
# top-level window covers the screen.
wait_for_saver() {
    start_scr_env "$@" /s
    wait_until 30 screen_window_listed
    [ "$(wc -l <<<"$WINDOWS")" -eq 1 ] || fail "not one saver window: $WINDOWS"
    [ "$(awk '{ print $3, $4, $5, $6, $7 }' <<<"$WINDOWS")" = "1 0 0 $width $height" ] \
        || fail "the saver's client area is not the $size screen: $WINDOWS"
}

# screen_window_listed: sets WINDOWS to the saver's windows; true once one
# covers the screen.
screen_window_listed() {
    ended "$SCR_PID" && fail "the saver ended: $(cat "$WORK/scr.err")"
    WINDOWS=$(windows_of Vorluna.scr)
    grep -q " 0 0 $width $height\$" <<<"$WINDOWS"
}

# start_scr_env [NAME=VALUE...] ARGS...: start_scr with those variables set.
start_scr_env() {
    local variables=()
    while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
        variables+=("$1")
        shift
    done
    env "${variables[@]}" wine "$SCR" "$@" >"$WORK/scr.out" 2>"$WORK/scr.err" &
    SCR_PID=$!
    CLEANUP_PIDS+=("$SCR_PID")
}

# shows_frame LABEL [ENV...]: the saver, run with ENV, shows a frame of the
# animation pixel for pixel.
shows_frame() {
    local label=$1
    shift
    wait_for_saver "$@"
    expect_frame "$label" "$size+0+0"
    echo "ok $label: the screen shows frame $FRAME"
}

# --- The picture -------------------------------------------------------------
shows_frame "automatic choice"

# --- Input that ends it -------------------------------------------------------
# The saver window is the active one, so Wine gives its X window the focus.
xdotool key space
expect_scr_end "key press" 1
echo "ok a key press ends it with 0"

wait_for_saver
xdotool mousemove $((width / 2)) $((height / 2)) click 1
expect_scr_end "click" 1
echo "ok a click ends it with 0"

# --- Either way of drawing -----------------------------------------------------
for row in "OpenGL forced|VORLUNA_DISPLAY=gl" "raster forced|VORLUNA_DISPLAY=raster" \
    "automatic, OpenGL 1.4|MESA_GL_VERSION_OVERRIDE=1.4"; do
    IFS='|' read -r -a fields <<<"$row"
    shows_frame "${fields[@]}"
    xdotool key space
    expect_scr_end "${fields[0]}: key press" 1
done

# OpenGL forced where Wine's OpenGL is 1.1: one line says why it is not used,
# and the raster view draws.
shows_frame "OpenGL forced, OpenGL 1.1" VORLUNA_DISPLAY=gl MESA_GL_VERSION_OVERRIDE=1.1
xdotool key space
expect_scr_end "OpenGL forced, OpenGL 1.1: key press" 1
said=$(tr -d '\r' <"$WORK/scr.err" | grep -v '^$' || true)
[ "$said" = "vorluna: VORLUNA_DISPLAY=gl is not used: OpenGL 1.1 is older than 1.5; drawing without OpenGL" ] \
    || fail "OpenGL forced, OpenGL 1.1: printed: $said"
echo "ok OpenGL forced, OpenGL 1.1: one line says why"
