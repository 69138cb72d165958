# The Windows host-window layer, for real: preview/hostwindow_win.cpp and its
# test program cross-compiled with MinGW-w64 and run against Wine's user32.
# Also builds previewhost.exe, the stand-in host window for Windows tests of
# the whole saver, and checks that it obeys its commands.
source "$(dirname "$0")/lib.sh"

use_wine
start_xvfb 640x480

cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || fail "$cxx not found (tools/install-deps.sh installs it)"
compile() {
    local output=$1
    shift
    "$cxx" -std=c++17 -O2 -Wall -Wextra -static -I"$SRC" -o "$WORK/$output" "$@" 2>"$WORK/compile.log" \
        || { cat "$WORK/compile.log" >&2; fail "cannot compile $output"; }
}
compile tst_hostwindow_win.exe "$SRC/tests/win/tst_hostwindow_win.cpp" "$SRC/preview/hostwindow_win.cpp"
compile previewhost.exe "$SRC/tests/win/previewhost.cpp" -lgdi32

code=0
wine "$WORK/tst_hostwindow_win.exe" >"$WORK/layer.out" 2>"$WORK/layer.err" || code=$?
cat "$WORK/layer.out"
[ "$code" -eq 0 ] && grep -q '^PASSED' "$WORK/layer.out" \
    || fail "layer test: exit code $code, stderr: $(cat "$WORK/layer.err")"

# previewhost.exe: prints its window's handle, then answers each command.
HOST_STDERR=$WORK/host.err start_host 30 wine "$WORK/previewhost.exe" 152 112
# expect WHAT LINE PATTERN
expect() {
    [[ $2 =~ $3 ]] || fail "previewhost.exe: '$2' is not $3"
    echo "ok previewhost.exe $1: $2"
}
expect starts "$HOST_ID" '^[1-9][0-9]*$'
host_command where && expect where "$HOST_ANSWER" '^-?[0-9]+ -?[0-9]+ 152 112$'
host_command hide && expect hide "$HOST_ANSWER" '^hidden$'
host_command show && expect show "$HOST_ANSWER" '^shown$'
host_command destroy && expect destroy "$HOST_ANSWER" '^destroyed$'
echo quit >&4
stop_host
wait_exit_status "$HOST_PID" 30 || fail "previewhost.exe still running after quit"
[ "$EXIT_STATUS" -eq 0 ] || fail "previewhost.exe: exit code $EXIT_STATUS"
