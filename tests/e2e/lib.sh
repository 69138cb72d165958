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

# start_xvfb WxH: starts a private Xvfb with one screen of that size and exports DISPLAY.
start_xvfb() {
    local size=$1 fd_file=$WORK/displayfd
    # -noreset: by default the server resets whenever its last client leaves,
    # and a program connecting during that reset fails to open the display.
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$fd_file" 2>"$WORK/xvfb.log" &
    CLEANUP_PIDS+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$fd_file" ] && break
        sleep 0.05
    done
    [ -s "$fd_file" ] || fail "Xvfb did not start"
    export DISPLAY=:$(head -n1 "$fd_file")
}

# wait_for_window PID NAME [SECONDS]: prints the id of the first visible window
# whose title matches NAME, owned by any process; waits up to SECONDS (5).
wait_for_window() {
    local name=$2 seconds=${3:-5} id i
    for i in $(seq $((seconds * 20))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# wait_exit PID SECONDS: waits for PID to end; prints its exit code, or fails.
wait_exit() {
    local pid=$1 seconds=$2 i
    for i in $(seq $((seconds * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            local code=0
            wait "$pid" || code=$?
            echo "$code"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# pixel_difference A B: number of differing pixels between two images.
pixel_difference() {
    compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1 || true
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

# use_wine: points Wine at the prefix the wine_prefix test made for this run
# (beside the bin folder), quietly, and without the Mono and Gecko installers.
use_wine() {
    export WINEPREFIX
    WINEPREFIX=$(cd "$BIN/.." && pwd)/wineprefix
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}
