# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Shared helpers for the end-to-end tests; sourced, not run.
# Each test gets the build's bin folder as $1 and the source folder as $2.

set -euo pipefail

BIN=${1:?bin folder}
SRC=${2:?source folder}
WORK=$(mktemp -d)
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
CLEANUP_PIDS=()

cleanup() {
    local pid
    for pid in "${CLEANUP_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${CLEANUP_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# skip REASON: ends the test as skipped, exit code 77, which ctest reports as
# such (tests/CMakeLists.txt): something it needs is not installed here.
skip() {
    echo "SKIP: $*"
    exit 77
}

# shellcheck source=../xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"

# start_xvfb WxH...: starts a private Xvfb with one screen of each size
# (screen 0 the first) and exports DISPLAY; a test may start more than one.
XVFB_COUNT=0
start_xvfb() {
    local screens=() size n=0 log started=0
    for size in "$@"; do
        screens+=(-screen "$n" "${size}x24")
        n=$((n + 1))
    done
    XVFB_COUNT=$((XVFB_COUNT + 1))
    log=$WORK/xvfb$XVFB_COUNT.log
    xvfb_start "$log" "${screens[@]}" && started=1
    CLEANUP_PIDS+=("$XVFB_PID")
    [ "$started" = 1 ] || fail "Xvfb did not start: $(cat "$log")"
}

# wait_for_window NAME [SECONDS]: prints the id of the first visible window
# whose title matches NAME, of any process (under Wine the process that shows
# it is not the one started); waits up to SECONDS (5).
wait_for_window() {
    wait_until "${2:-5}" window_named "$1" && echo "$WINDOW"
}

# window_named NAME: sets WINDOW to the first visible window whose title
# matches NAME; false when there is none.
window_named() {
    WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$WINDOW" ]
}

# start_saver [NAME=VALUE...] ARGUMENT...: starts Vorluna.scr with the
# ARGUMENTs (and those variables set), its standard error into STDERR; sets
# SAVER, its process id.
STDERR=$WORK/stderr
start_saver() {
    local variables=()
    while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
        variables+=("$1")
        shift
    done
    env "${variables[@]}" "$BIN/Vorluna.scr" "$@" 2>"$STDERR" &
    SAVER=$!
    CLEANUP_PIDS+=("$SAVER")
}

# pixel_difference A B: number of differing pixels between two images.
pixel_difference() {
    local count
    count=$(compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1 || true)
    # Large counts come as 6.48e+06.
    printf '%.0f\n' "$count" 2>/dev/null || echo "$count"
}

# wait_exit_status PID SECONDS: waits for PID to end and sets EXIT_STATUS to
# its exit code, or returns 1 if it is still running. Call it directly, not in
# $(...): a subshell cannot wait for its parent's children (bash gives -1).
wait_exit_status() {
    wait_until "$2" ended "$1" || return 1
    EXIT_STATUS=0
    wait "$1" || EXIT_STATUS=$?
}

# written FILE: true once FILE has something in it.
written() {
    [ -s "$1" ]
}

# ended PID: true once PID has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# use_wine [NAME...]: points Wine at the prefix the wine_prefix test made for
# this run (beside the bin folder), quietly, and without the Mono and Gecko
# installers. Skips the test unless Wine is installed and each Windows test
# program WIN_BIN/NAME.exe was built: the Windows build (tools/build-windows.sh)
# makes them in its bin/win, and the wine tests get its bin in VORLUNA_WINDOWS_BIN.
WIN_BIN=${VORLUNA_WINDOWS_BIN:-}/win
use_wine() {
    local name
    command -v wine >/dev/null && command -v wineserver >/dev/null || skip "Wine is not installed"
    for name in "$@"; do
        [ -n "${VORLUNA_WINDOWS_BIN:-}" ] && [ -f "$WIN_BIN/$name.exe" ] \
            || skip "no $WIN_BIN/$name.exe: run tools/build-windows.sh and configure with -DVORLUNA_WINDOWS_BIN=<it>/bin"
    done
    export WINEPREFIX
    WINEPREFIX=$(cd "$BIN/.." && pwd)/wineprefix
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# make_wine_prefix: makes WINEPREFIX afresh on this display. Without a window
# manager, managed windows make Wine wait on the WM protocol: Wine's X11 driver
# is told to leave them unmanaged and draw their frames itself.
make_wine_prefix() {
    # A Wine server an earlier test left lingering writes the registry into
    # the prefix as it ends: it must be gone before the prefix is.
    if [ -d "$WINEPREFIX" ]; then
        timeout 30 wineserver -w || fail "the Wine server of an earlier test does not end"
    fi
    rm -rf "$WINEPREFIX"
    wineboot --init >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log" >&2; fail "wineboot failed"; }
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 \
        || fail "cannot set the X11 driver's Managed value"
    wineserver -w
}

# wait_for_windows PID COUNT [SECONDS]: prints the ids of PID's visible windows,
# one a line, once there are at least COUNT; waits up to SECONDS (5). Found by
# process, not by title: a saver window's WM_NAME is empty.
wait_for_windows() {
    wait_until "${3:-5}" process_windows "$1" "$2" && echo "$WINDOWS"
}

# process_windows PID COUNT: sets WINDOWS to PID's visible windows, one a
# line; false while there are fewer than COUNT.
process_windows() {
    WINDOWS=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true)
    [ -n "$WINDOWS" ] && [ "$(wc -l <<<"$WINDOWS")" -ge "$2" ]
}

# window_geometry ID [Relative]: prints the window's WxH+X+Y, X and Y relative
# to the root (or, with Relative, to its parent).
window_geometry() {
    xwininfo -id "$1" | awk -v corner="${2:-Absolute}" '
        $0 ~ corner " upper-left X:" { x = $NF }
        $0 ~ corner " upper-left Y:" { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { printf "%sx%s+%s+%s\n", w, h, x, y }'
}

# relative_geometry ID: prints the window's WxH+X+Y, X and Y relative to its parent.
relative_geometry() {
    window_geometry "$1" Relative
}

# viewable_children WINDOW: the ids of WINDOW's viewable children, one a line.
viewable_children() {
    local child
    for child in $(xwininfo -id "$1" -children | awk '$1 ~ /^0x/ { print $1 }'); do
        xwininfo -id "$child" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$child"
    done
    return 0
}

# wait_for_child HOST LABEL [PID]: waits until the window HOST holds a
# viewable window, which must be its only one, and sets CHILD to its id.
# With PID, the process whose window it is: fails at once if it ends first.
wait_for_child() {
    wait_until 10 child_shown "$@" || fail "$2: no window inside $1"
    [ "$(wc -l <<<"$CHILD")" -eq 1 ] || fail "$2: more than one window inside $1: $CHILD"
}

# child_shown HOST LABEL [PID]: sets CHILD to HOST's viewable windows; false
# while there is none, fails when PID has ended.
child_shown() {
    CHILD=$(viewable_children "$1")
    [ -n "$CHILD" ] && return 0
    [ -z "${3:-}" ] || ! ended "$3" || fail "$2: ended before its window came: $(cat "$STDERR" 2>/dev/null)"
    return 1
}

# display_processes NAME: prints the ids of live processes called NAME that
# run on this test's display, so that other tests' processes do not count.
display_processes() {
    local dir
    for dir in /proc/[0-9]*; do
        [ "$(cat "$dir/comm" 2>/dev/null)" = "$1" ] || continue
        tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && echo "${dir#/proc/}"
    done
    return 0
}

# frame_image WxH K: prints the path of frame K of a fresh WxH view, written
# by vorluna-frame on first use and kept for the rest of the test.
frame_image() {
    local file=$WORK/frames/$1-$2.png
    if [ ! -s "$file" ]; then
        mkdir -p "$WORK/frames"
        "$BIN/vorluna-frame" --size "$1" --frame "$2" --output "$file" || return 1
    fi
    echo "$file"
}

# frame_among IMAGE WxH FIRST LAST: prints the first frame of FIRST..LAST
# that IMAGE equals pixel for pixel (vorluna-frame computes them in order, up
# to that one); returns 1 when it equals none.
frame_among() {
    local code=0
    (($3 <= $4)) || return 1
    "$BIN/vorluna-frame" --size "$2" --from "$3" --frame "$4" --match "$1" || code=$?
    [ "$code" -le 1 ] || fail "vorluna-frame cannot compare $1 with frames $3..$4"
    return "$code"
}

# --- What the screen shows ---------------------------------------------------
# A screenshot passes when it equals, pixel for pixel, a frame the program can
# show; when it was taken does not matter. The first cycle, limits 10 to 401
# with the default palette: the frames every view of a fresh program shows.
CYCLE_FRAMES=392

# screenshot_root FILE: a picture of the whole screen (wayland.sh has its own).
screenshot_root() {
    import -window root "$1"
}

# region_drawn REGION: screenshots the screen and cuts REGION (WxH+X+Y) out
# into SHOT; true when it shows more than one colour (a bare window is black).
SHOT=$WORK/shot.png
region_drawn() {
    screenshot_root "$WORK/screen.png" || fail "no screenshot"
    [ "$(convert "$WORK/screen.png" -crop "$1" +repage -write "$SHOT" -format %k info:)" -gt 1 ]
}

# expect_frame LABEL REGION [FIRST [LAST]]: waits until REGION shows a drawn
# picture and sets FRAME to the frame it equals pixel for pixel, the first of
# FIRST (1) to LAST (the cycle's last); fails the test when it equals none. A
# test that follows the animation passes the frame it saw before as FIRST:
# frames only go forward.
expect_frame() {
    local label=$1 region=$2 first=${3:-1} last=${4:-$CYCLE_FRAMES} size=${2%%+*}
    wait_until 30 region_drawn "$region" || fail "$label: nothing drawn at $region"
    FRAME=$(frame_among "$SHOT" "$size" "$first" "$last") \
        || fail "$label: $region shows none of frames $first..$last: $(explain_mismatch "$SHOT" "$size" "$first" "$last")"
}

# frame_shown REGION [FIRST [LAST]]: one screenshot; true when REGION shows
# one of frames FIRST (1) to LAST (the cycle's last), which FRAME is set to.
# For a wait through pictures that are not frames (a host's own drawing);
# expect_frame after it says what the last one showed.
frame_shown() {
    region_drawn "$1" && FRAME=$(frame_among "$SHOT" "${1%%+*}" "${2:-1}" "${3:-$CYCLE_FRAMES}")
}

# expect_frame_past LABEL REGION N: screenshots REGION (expect_frame) until it
# shows frame N or a later one, each a frame no earlier than the one before.
expect_frame_past() {
    FRAME=1
    wait_until 60 frame_from_on "$@" || fail "$1: the animation never passed frame $FRAME for frame $3"
}

# frame_from_on LABEL REGION N: one screenshot of expect_frame_past.
frame_from_on() {
    expect_frame "$1" "$2" "$FRAME"
    [ "$FRAME" -ge "$3" ]
}

# expect_frame_before LABEL REGION N: screenshots REGION until it shows a frame
# before N, as a cycle started over does; each must show a frame of the cycle.
expect_frame_before() {
    wait_until 60 frame_before "$@" || fail "$1: still frame $FRAME, none before $3"
}

# frame_before LABEL REGION N: one screenshot of expect_frame_before.
frame_before() {
    expect_frame "$1" "$2"
    [ "$FRAME" -lt "$3" ]
}

# screenshot_regions PREFIX GEOMETRY...: screenshots the root window until each
# region (WxH+X+Y) shows more than one colour, that is, has been drawn on (a
# bare root is black), and writes region N to PREFIX-N.png; returns 1 when
# they are not all drawn within 30 seconds.
screenshot_regions() {
    wait_until 30 regions_drawn "$@"
}

# regions_drawn PREFIX GEOMETRY...: one screenshot of screenshot_regions.
regions_drawn() {
    local prefix=$1 geometry n=0 bare=0
    shift
    import -window root "$prefix-root.png"
    for geometry in "$@"; do
        n=$((n + 1))
        convert "$prefix-root.png" -crop "$geometry" +repage "$prefix-$n.png"
        [ "$(identify -format %k "$prefix-$n.png")" -gt 1 ] || bare=1
    done
    return "$bare"
}

# explain_mismatch IMAGE WxH FIRST LAST: keeps IMAGE, the closest of the
# frames FIRST..LAST (thirty of them, evenly spread, then those around the
# best) and where they differ, and prints which frame is closest, how far,
# whether IMAGE is a frame mirrored, and where the images went. (The set is
# symmetric about the real axis: a picture upside down looks right.)
explain_mismatch() {
    local image=$1 size=$2 first=$3 last=$4 k count best=0 best_count=-1 hint="" step
    step=$(((last - first) / 30 + 1))
    for ((k = first; k <= last; k += step)); do
        count=$(pixel_difference "$image" "$(frame_image "$size" "$k")")
        if [ "$best_count" -lt 0 ] || [ "$count" -lt "$best_count" ]; then best=$k best_count=$count; fi
    done
    for ((k = best - step + 1; k < best + step; k++)); do
        ((k >= first && k <= last && k != best)) || continue
        count=$(pixel_difference "$image" "$(frame_image "$size" "$k")")
        if [ "$count" -lt "$best_count" ]; then best=$k best_count=$count; fi
    done
    local stem=${image%.png}
    cp "$(frame_image "$size" "$best")" "$stem-closest-frame-$best.png"
    compare "$image" "$stem-closest-frame-$best.png" "$stem-difference.png" 2>/dev/null || true
    convert "$image" -flop "$stem-mirrored.png"
    k=$(frame_among "$stem-mirrored.png" "$size" "$first" "$last") && hint=", it is frame $k mirrored left to right"
    echo "closest is frame $best, $best_count pixels off$hint; images in" \
        "$(keep_artifacts "$image" "$stem-closest-frame-$best.png" "$stem-difference.png")"
}

# start_root_log: logs every window created, configured or mapped on the root
# from now on into ROOT_LOG (xev's text), so that even a window shown for a
# moment is seen; returns once xev listens.
start_root_log() {
    ROOT_LOG=$WORK/root.log
    xev -root -event substructure -event property >"$ROOT_LOG" &
    CLEANUP_PIDS+=($!)
    # xev listens once a mark set after its start is logged; marks set before
    # it listened are lost, so each try sets one more.
    wait_until 30 root_log_marked 1 || fail "xev logs nothing"
}

# root_log_sync: returns once ROOT_LOG holds every event that happened before
# the call; returns 1 when xev logs nothing new for 30 seconds.
root_log_sync() {
    root_log_marked 30
}

# root_log_marked SECONDS: sets a mark on the root and waits up to SECONDS
# until ROOT_LOG has it: the server reports events in order, so once the
# property change made here is logged, all earlier ones are.
root_log_marked() {
    local before
    before=$(grep -c '(VORLUNA_LOG_MARK)' "$ROOT_LOG" || true)
    xprop -root -f VORLUNA_LOG_MARK 8s -set VORLUNA_LOG_MARK "$before"
    wait_until "$1" root_log_past "$before"
}

# root_log_past COUNT: true once ROOT_LOG holds more than COUNT marks.
root_log_past() {
    [ "$(grep -c '(VORLUNA_LOG_MARK)' "$ROOT_LOG" || true)" -gt "$1" ]
}

# root_log_lines: the number of lines ROOT_LOG holds now, every event so far.
root_log_lines() {
    root_log_sync || fail "xev stopped logging"
    wc -l <"$ROOT_LOG"
}

# root_maps_since LINE: the ids of the windows mapped on the root after line
# LINE of ROOT_LOG, one a line, once the log holds every event so far.
root_maps_since() {
    root_log_sync || fail "xev stopped logging"
    tail -n +"$(($1 + 1))" "$ROOT_LOG" \
        | awk '/^MapNotify/ { map = 1; next } map { sub(",", "", $4); print $4; map = 0 }'
}

# keep_artifacts FILE...: copies files for diagnosis to e2e-artifacts/TEST
# beside the bin folder (WORK goes at exit) and prints that folder.
keep_artifacts() {
    local dir
    dir=$(cd "$BIN/.." && pwd)/e2e-artifacts/$(basename "$0" .sh)
    mkdir -p "$dir"
    cp "$@" "$dir/"
    echo "$dir"
}

# start_host SECONDS PROGRAM ARGS...: starts a previewhost (tests/x11 or
# tests/win, PROGRAM may be "wine previewhost.exe") that makes a host window
# and answers one line per command: commands go to fd 4, answers come from
# fd 5, each awaited up to SECONDS. Sets HOST_PID and HOST_ID, the window's
# handle in decimal. Its stderr goes to HOST_STDERR when that is set.
HOST_COUNT=0
start_host() {
    HOST_SECONDS=$1
    shift
    HOST_COUNT=$((HOST_COUNT + 1))
    local in=$WORK/host$HOST_COUNT.in out=$WORK/host$HOST_COUNT.out
    mkfifo "$in" "$out"
    "$@" <"$in" >"$out" 2>"${HOST_STDERR:-/dev/stderr}" &
    HOST_PID=$!
    CLEANUP_PIDS+=("$HOST_PID")
    exec 4>"$in" 5<"$out"
    read -r -t "$HOST_SECONDS" HOST_ID <&5 || fail "$*: the host did not start"
    # Under Wine the program's lines end in CR LF.
    HOST_ID=${HOST_ID%$'\r'}
}

# host_command CMD: has the host carry out CMD; sets HOST_ANSWER.
host_command() {
    echo "$1" >&4
    read -r -t "$HOST_SECONDS" HOST_ANSWER <&5 || fail "the host did not answer '$1'"
    HOST_ANSWER=${HOST_ANSWER%$'\r'}
}

# stop_host: closes the host's commands, which ends it.
stop_host() {
    exec 4>&- 5<&-
}

# wait_caught PID: returns once PID runs Vorluna.scr with SIGTERM, SIGINT,
# SIGHUP and SIGUSR1 caught, as /proc shows (read with builtins only, so that
# no fork delays a signal sent right after); sets THREADS to its number of
# threads then.
wait_caught() {
    local pid=$1 i key value name mask caught=$(((1 << (15 - 1)) | (1 << (2 - 1)) | (1 << (1 - 1)) | (1 << (10 - 1))))
    for ((i = 0; i < 100000; ++i)); do
        name="" mask=0
        # shellcheck disable=SC2034 # THREADS is the caller's
        while read -r key value; do
            case $key in
            Name:) name=$value ;;
            SigCgt:) mask=$((16#$value)) ;;
            Threads:) THREADS=$value ;;
            esac
        done <"/proc/$pid/status" 2>/dev/null || return 1
        [ "$name" = Vorluna.scr ] && (((mask & caught) == caught)) && return 0
    done
    return 1
}

# end_with_sigterm LABEL PID: SIGTERM ends the program within two seconds,
# with exit code 0.
end_with_sigterm() {
    kill -TERM "$2"
    wait_exit_status "$2" 2 || fail "$1: still running after SIGTERM"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: exit code $EXIT_STATUS after SIGTERM"
}

# expect_saver_end LABEL PID STDERR_FILE: the saver must end within a second,
# with exit code 0, silently, and leave no process behind on this display.
expect_saver_end() {
    wait_exit_status "$2" 1 || fail "$1: still running a second later"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: exit code $EXIT_STATUS"
    [ ! -s "$3" ] || fail "$1: printed: $(cat "$3")"
    [ -z "$(display_processes Vorluna.scr)" ] || fail "$1: a Vorluna process is left"
    echo "ok $1"
}

# use_unprivileged_user: screen-saver daemons refuse to run hacks as root, and
# CI runs as root. Sets AS_USER, the command prefix that runs a program as
# nobody (empty when not root), and USER_DIR, a folder that user can read
# (WORK becomes traversable for it), with a private HOME and XDG_RUNTIME_DIR
# of the user's own; the program under test is copied into USER_DIR/bin,
# since the build tree may lie where nobody cannot reach it.
use_unprivileged_user() {
    USER_DIR=$WORK/user
    mkdir -p "$USER_DIR/home" "$USER_DIR/runtime" "$USER_DIR/bin"
    chmod 755 "$USER_DIR" "$USER_DIR/bin"
    chmod 700 "$USER_DIR/runtime"
    AS_USER=()
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$WORK"
        chown nobody:"$(id -gn nobody)" "$USER_DIR/home" "$USER_DIR/runtime"
        AS_USER=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --
                  env HOME="$USER_DIR/home" USER=nobody LOGNAME=nobody XDG_RUNTIME_DIR="$USER_DIR/runtime")
    else
        AS_USER=(env HOME="$USER_DIR/home" XDG_RUNTIME_DIR="$USER_DIR/runtime")
    fi
}

# start_dummy_xorg: starts a private Xorg with the dummy video driver and the
# two outputs of two_monitors.conf, DUMMY1 lit right of DUMMY0 (1024x768 and
# 800x600), and exports DISPLAY; skips the test when there is no such Xorg.
# The server itself, not the Xorg wrapper, which may insist on a console: the
# dummy driver needs none, so the server takes no virtual terminal (and
# -sharevts -novtswitch keep it from switching to one); an empty
# configuration folder keeps the machine's own snippets out. A server that
# fails to start or to light both outputs is tried again, twice.
start_dummy_xorg() {
    local xorg=/usr/lib/xorg/Xorg driver try
    [ -x "$xorg" ] || xorg=$(command -v Xorg || true)
    driver=$(compgen -G '/usr/lib/xorg/modules/drivers/dummy_drv.so' || compgen -G '/usr/lib/*/xorg/modules/drivers/dummy_drv.so' || true)
    driver=${driver%%$'\n'*}
    if [ -z "$xorg" ] || [ -z "$driver" ]; then
        skip "no Xorg with the dummy video driver (xserver-xorg-core, xserver-xorg-video-dummy)"
    fi
    for try in 1 2 3; do
        dummy_xorg_try "$xorg" && return 0
        echo "Xorg set-up $try failed; monitors: $(monitors 2>&1)" >&2
        tail -n 20 "$WORK/xorg.log" "$WORK/xorg.out" "$WORK/xrandr.log" >&2 2>/dev/null || true
        kill "$XORG_PID" 2>/dev/null || true
        wait "$XORG_PID" 2>/dev/null || true
    done
    fail "could not set up Xorg with two monitors side by side"
}

# dummy_xorg_try XORG: one start of start_dummy_xorg's server, and its outputs lit.
dummy_xorg_try() {
    local fd_file=$WORK/xorg.displayfd
    : >"$fd_file"
    mkdir -p "$WORK/xorg.conf.d"
    "$1" -config "$(cd "$SRC" && pwd)/tests/e2e/two_monitors.conf" -configdir "$WORK/xorg.conf.d" \
        -noreset -nolisten tcp -sharevts -novtswitch -logfile "$WORK/xorg.log" \
        -displayfd 3 3>"$fd_file" </dev/null >"$WORK/xorg.out" 2>&1 &
    XORG_PID=$!
    CLEANUP_PIDS+=("$XORG_PID")
    wait_until 10 written_or_ended "$fd_file" "$XORG_PID" && [ -s "$fd_file" ] || return 1
    DISPLAY=:$(head -n1 "$fd_file")
    export DISPLAY
    wait_until 5 two_monitors_lit
}


# two_monitors_lit: lights DUMMY1 right of DUMMY0; true once RandR shows both.
two_monitors_lit() {
    # Adding the mode again, on a retry, is an error that does no harm.
    xrandr --addmode DUMMY1 800x600 2>/dev/null || true
    xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 \
        --output DUMMY1 --mode 800x600 --right-of DUMMY0 2>>"$WORK/xrandr.log" || true
    [ "$(monitors)" = "1024x768+0+0 800x600+1024+0" ]
}

# monitors: the monitors RandR reports, as WxH+X+Y words in its order.
monitors() {
    xrandr --listmonitors | sed -nE 's#^ *[0-9]+: [^ ]+ ([0-9]+)/[0-9]+x([0-9]+)/[0-9]+\+([0-9]+)\+([0-9]+) .*#\1x\2+\3+\4#p' | xargs
}

# start_xscreensaver: starts the XScreenSaver daemon as an unprivileged user
# (use_unprivileged_user) with a private ~/.xscreensaver whose only hack is a
# copy of the built program, HACK, run as "HACK --root" at once on -activate,
# never cycled, with no lock, fade or splash. Sets DAEMON, its pid, and LOG,
# its log.
start_xscreensaver() {
    use_unprivileged_user
    HACK=$USER_DIR/bin/vorluna
    cp "$BIN/Vorluna.scr" "$HACK"
    chmod 755 "$HACK"
    LOG=$USER_DIR/home/xscreensaver.log
    cat >"$USER_DIR/home/.xscreensaver" <<EOT
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
timeout: 0:30:00
cycle: 0:00:00
programs: GL: $HACK --root \n
EOT
    [ "$(id -u)" -ne 0 ] || chown nobody "$USER_DIR/home/.xscreensaver"
    "${AS_USER[@]}" xscreensaver --no-splash --log "$LOG" >/dev/null 2>&1 &
    DAEMON=$!
    CLEANUP_PIDS+=("$DAEMON")
    wait_until 10 daemon_answers || fail "the daemon does not answer: $(cat "$LOG")"
}

# daemon_answers: true once the XScreenSaver daemon answers; fails when it ended.
daemon_answers() {
    xscreensaver-command -version >/dev/null 2>&1 && return 0
    ended "$DAEMON" && fail "the daemon did not start: $(cat "$LOG")"
    return 1
}

# hack_processes: prints the pids of the hacks the daemon runs, one a line
# (it runs them from a child of its own, xscreensaver-gfx).
hack_processes() {
    local gfx
    for gfx in $(pgrep -P "$DAEMON"); do
        pgrep -P "$gfx" -x vorluna || true
    done
}
