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
    local name=$1 seconds=${2:-5} id i
    for i in $(seq $((seconds * 20))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# start_saver [NAME=VALUE...] ARGUMENT...: starts Vorluna.scr with the
# ARGUMENTs (and those variables set), its standard error into STDERR; sets
# SAVER, its process id, and SAVER_STARTED, the time (ns) just before it
# started, from which its frames count (expect_frame).
STDERR=$WORK/stderr
start_saver() {
    local variables=()
    while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
        variables+=("$1")
        shift
    done
    SAVER_STARTED=$(now_ns)
    env "${variables[@]}" "$BIN/Vorluna.scr" "$@" 2>"$STDERR" &
    SAVER=$!
    CLEANUP_PIDS+=("$SAVER")
}

# now_ns: the time in nanoseconds, as date +%s%N prints it, without a process.
now_ns() {
    local micro=${EPOCHREALTIME//[!0-9]/}
    echo "${micro}000"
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
    local pid=$1 seconds=$2 i
    for i in $(seq $((seconds * 20))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && return 1
    EXIT_STATUS=0
    wait "$pid" || EXIT_STATUS=$?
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
    local pid=$1 count=$2 seconds=${3:-5} ids i
    for i in $(seq $((seconds * 20))); do
        ids=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
        if [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" -ge "$count" ]; then
            echo "$ids"
            return 0
        fi
        sleep 0.05
    done
    return 1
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
    local host=$1 label=$2 pid=${3:-} i
    CHILD=
    for i in $(seq 200); do
        CHILD=$(viewable_children "$host")
        [ -n "$CHILD" ] && break
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "$label: ended before its window came: $(cat "$STDERR" 2>/dev/null)"
        sleep 0.05
    done
    [ -n "$CHILD" ] || fail "$label: no window inside $host"
    [ "$(wc -l <<<"$CHILD")" -eq 1 ] || fail "$label: more than one window inside $host: $CHILD"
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

# frame_among IMAGE WxH FIRST LAST: prints the newest frame of FIRST..LAST
# that IMAGE equals pixel for pixel (vorluna-frame computes them in one go);
# returns 1 when it equals none.
frame_among() {
    local code=0
    (($3 <= $4)) || return 1
    "$BIN/vorluna-frame" --size "$2" --from "$3" --frame "$4" --match "$1" || code=$?
    [ "$code" -le 1 ] || fail "vorluna-frame cannot compare $1 with frames $3..$4"
    return "$code"
}

# --- What the screen shows ----------------------------------------------------
# Frame k of a run is drawn no sooner than k-1 periods of its 100 ms refresh
# (a coarse timer: at least 95 ms each) after frame 1, less a frame for each
# second of a host's view (EXTRA_PER_SECOND), so the time since the
# run began bounds the frame on screen from above; at ten frames a second it
# also says which frame to expect, or one a little earlier on a busy machine.
FRAME_PERIOD_MS=100
SHORTEST_PERIOD_MS=95
# Frames a second beyond the refresh's: a view inside a host's window (/p,
# XSCREENSAVER_WINDOW, --window-id) asks for one at each tick of its
# one-second watch as well; a script that runs one sets this to 1.
EXTRA_PER_SECOND=0
# How far below the expected frame the search on a first screenshot goes;
# a search of every frame the time allows is made on a fresh one.
NEAR_FRAMES=20

# newest_frame NS: the newest frame a run can show NS nanoseconds after it
# could first draw.
newest_frame() {
    echo $(($1 / (SHORTEST_PERIOD_MS * 1000000) + 1 + EXTRA_PER_SECOND * ($1 / 1000000000 + 1)))
}

# screenshot_root FILE: a picture of the whole screen (wayland.sh has its own).
screenshot_root() {
    import -window root "$1"
}

# drawn_shot REGION SINCE [LAST]: takes screenshots until REGION (WxH+X+Y)
# shows a drawn picture, more than one colour (a bare window is black), for
# ten seconds at most, and cuts it out into SHOT. Sets SHOT_LAST, the newest
# frame it can show: counted from SINCE (ns), or from the last screenshot
# that showed REGION bare, after which frame 1 came; no later than LAST. Sets
# SHOT_EXPECTED, the frame it most likely shows: ten frames a second since
# then, or since the frame expect_frame last found for the same SINCE; and
# SHOT_BOUND, the newest frame counted from SINCE alone (no later than LAST).
SHOT=$WORK/shot.png
drawn_shot() {
    local region=$1 since=$2 cap=${3:-} origin=$2 before after colours i
    for i in $(seq 100); do
        before=$(now_ns)
        screenshot_root "$WORK/screen.png" || fail "no screenshot"
        after=$(now_ns)
        colours=$(convert "$WORK/screen.png" -crop "$region" +repage -write "$SHOT" -format %k info:)
        [ "$colours" -gt 1 ] && break
        origin=$before
        sleep 0.05
    done
    [ "$colours" -gt 1 ] || fail "nothing drawn at $region for ten seconds"
    SHOT_LAST=$(newest_frame $((after - origin)))
    if [ "$since" = "${FOUND_SINCE:-}" ] && [ "$origin" = "$since" ]; then
        SHOT_EXPECTED=$((FOUND_FRAME + (before - FOUND_AT) / (FRAME_PERIOD_MS * 1000000)))
    else
        SHOT_EXPECTED=$(((before - origin) / (FRAME_PERIOD_MS * 1000000) + 1))
    fi
    SHOT_BOUND=$(newest_frame $((after - since)))
    [ -z "$cap" ] || [ "$SHOT_LAST" -le "$cap" ] || SHOT_LAST=$cap
    [ -z "$cap" ] || [ "$SHOT_BOUND" -le "$cap" ] || SHOT_BOUND=$cap
    [ "$SHOT_EXPECTED" -le "$SHOT_LAST" ] || SHOT_EXPECTED=$SHOT_LAST
    SHOT_AT=$before
}

# expect_frame LABEL REGION SINCE [FIRST [LAST]]: waits until REGION
# (WxH+X+Y of the screen) shows a drawn picture and sets FRAME to the frame
# of the animation it shows pixel for pixel, counting frame 1 as drawn no
# sooner than SINCE (ns: when the program started, or a new cycle was asked
# for), of frames FIRST (1) to LAST; fails the test if it shows none. The
# search starts at the expected frame and goes down; when the expected
# frames are not on screen, the screenshot is searched through every frame
# its time allows. One screenshot: a view shows only whole frames.
expect_frame() {
    local label=$1 region=$2 since=$3 first=${4:-1} cap=${5:-} size=${2%%+*} top k
    drawn_shot "$region" "$since" "$cap"
    # A frame or two past the expected one: the timer may run early.
    top=$((SHOT_EXPECTED + 2 < SHOT_LAST ? SHOT_EXPECTED + 2 : SHOT_LAST))
    k=$(frame_among "$SHOT" "$size" "$((top - NEAR_FRAMES > first ? top - NEAR_FRAMES : first))" "$top") \
        && { found_frame "$since" "$k"; return 0; }
    k=$(frame_among "$SHOT" "$size" "$first" "$SHOT_LAST") && { found_frame "$since" "$k"; return 0; }
    # A host that maps its window late, or covers it a while, shows it bare
    # while frames are drawn already: any frame since SINCE may show then.
    k=$(frame_among "$SHOT" "$size" "$((SHOT_LAST + 1 > first ? SHOT_LAST + 1 : first))" "$SHOT_BOUND") \
        && { found_frame "$since" "$k"; return 0; }
    fail "$label: $region shows none of frames $first..$SHOT_BOUND: $(explain_mismatch "$SHOT" "$size" "$((SHOT_BOUND > first ? SHOT_BOUND : first))")"
}

# expect_frame_past LABEL REGION SINCE N: screenshots REGION once a second
# (expect_frame) until it shows frame N or a later one, for a minute at most.
expect_frame_past() {
    local i
    FRAME=0
    for i in $(seq 60); do
        expect_frame "$1" "$2" "$3"
        [ "$FRAME" -ge "$4" ] && return 0
        sleep 1
    done
    fail "$1: the animation never reached frame $4"
}

# found_frame SINCE K: FRAME is K, seen at SHOT_AT; later screenshots of the
# run that began at SINCE expect frames from there.
found_frame() {
    FRAME=$2 FOUND_SINCE=$1 FOUND_FRAME=$2 FOUND_AT=$SHOT_AT
}

# screenshot_regions PREFIX GEOMETRY...: screenshots the root window until each
# region (WxH+X+Y) shows more than one colour, that is, has been drawn on (a
# bare root is black), and writes region N to PREFIX-N.png; fails after a
# hundred tries.
screenshot_regions() {
    local prefix=$1 geometry i n drawn
    shift
    for i in $(seq 100); do
        import -window root "$prefix-root.png"
        drawn=1 n=0
        for geometry in "$@"; do
            n=$((n + 1))
            convert "$prefix-root.png" -crop "$geometry" +repage "$prefix-$n.png"
            [ "$(identify -format %k "$prefix-$n.png")" -gt 1 ] || drawn=0
        done
        [ "$drawn" = 1 ] && return 0
        sleep 0.05
    done
    return 1
}

# explain_mismatch IMAGE WxH LAST: keeps IMAGE, the closest of the frames up
# to LAST (of the last thirty) and where they differ, and prints which frame
# is closest, how far, whether IMAGE is a frame mirrored, and where the
# images went. (The set is symmetric about the real axis: a picture upside
# down looks right.)
explain_mismatch() {
    local image=$1 size=$2 last=$3 k count best=0 best_count=-1 hint=
    for ((k = last > 30 ? last - 29 : 1; k <= last; k++)); do
        count=$(pixel_difference "$image" "$(frame_image "$size" "$k")")
        if [ "$best_count" -lt 0 ] || [ "$count" -lt "$best_count" ]; then best=$k best_count=$count; fi
    done
    local stem=${image%.png}
    cp "$(frame_image "$size" "$best")" "$stem-closest-frame-$best.png"
    compare "$image" "$stem-closest-frame-$best.png" "$stem-difference.png" 2>/dev/null || true
    convert "$image" -flop "$stem-mirrored.png"
    k=$(frame_among "$stem-mirrored.png" "$size" 1 "$last") && hint=", it is frame $k mirrored left to right"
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
    local i
    for i in $(seq 100); do
        root_log_sync 5 && return 0
    done
    fail "xev logs nothing"
}

# root_log_sync [TRIES]: returns once ROOT_LOG holds every event that happened
# before the call: the server reports events in order, so once the property
# change made here is logged, all earlier ones are. Looks TRIES (500) times,
# 10 ms apart, then returns 1.
root_log_sync() {
    local before i
    before=$(grep -c '(VORLUNA_LOG_MARK)' "$ROOT_LOG" || true)
    xprop -root -f VORLUNA_LOG_MARK 8s -set VORLUNA_LOG_MARK "$before"
    for i in $(seq "${1:-500}"); do
        [ "$(grep -c '(VORLUNA_LOG_MARK)' "$ROOT_LOG" || true)" -gt "$before" ] && return 0
        sleep 0.01
    done
    return 1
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
    CLEANUP_PIDS+=($HOST_PID)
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
        name= mask=0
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
    driver=$(ls /usr/lib/xorg/modules/drivers/dummy_drv.so /usr/lib/*/xorg/modules/drivers/dummy_drv.so 2>/dev/null | head -n1 || true)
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
    local fd_file=$WORK/xorg.displayfd i
    : >"$fd_file"
    mkdir -p "$WORK/xorg.conf.d"
    "$1" -config "$(cd "$SRC" && pwd)/tests/e2e/two_monitors.conf" -configdir "$WORK/xorg.conf.d" \
        -noreset -nolisten tcp -sharevts -novtswitch -logfile "$WORK/xorg.log" \
        -displayfd 3 3>"$fd_file" </dev/null >"$WORK/xorg.out" 2>&1 &
    XORG_PID=$!
    CLEANUP_PIDS+=("$XORG_PID")
    for i in $(seq 200); do
        [ -s "$fd_file" ] && break
        kill -0 "$XORG_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$fd_file" ] || return 1
    export DISPLAY=:$(head -n1 "$fd_file")
    for i in $(seq 10); do
        # Adding the mode again, on a retry, is an error that does no harm.
        xrandr --addmode DUMMY1 800x600 2>/dev/null || true
        xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 \
            --output DUMMY1 --mode 800x600 --right-of DUMMY0 2>>"$WORK/xrandr.log" || true
        [ "$(monitors)" = "1024x768+0+0 800x600+1024+0" ] && return 0
        sleep 0.2
    done
    return 1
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
    local i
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
    for i in $(seq 100); do
        xscreensaver-command -version >/dev/null 2>&1 && return 0
        kill -0 "$DAEMON" 2>/dev/null || fail "the daemon did not start: $(cat "$LOG")"
        sleep 0.1
    done
    fail "the daemon does not answer: $(cat "$LOG")"
}

# hack_processes: prints the pids of the hacks the daemon runs, one a line
# (it runs them from a child of its own, xscreensaver-gfx).
hack_processes() {
    local gfx
    for gfx in $(pgrep -P "$DAEMON"); do
        pgrep -P "$gfx" -x vorluna || true
    done
}
