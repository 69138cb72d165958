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
mkfifo "$WORK/host.in" "$WORK/host.out"
wine "$WORK/previewhost.exe" 152 112 <"$WORK/host.in" >"$WORK/host.out" 2>"$WORK/host.err" &
host=$!
CLEANUP_PIDS+=($host)
exec 4>"$WORK/host.in" 5<"$WORK/host.out"
expect() {
    local line
    read -r -t 30 line <&5 || fail "previewhost.exe: no answer (expected $2)"
    line=${line%$'\r'}
    [[ $line =~ $2 ]] || fail "previewhost.exe: '$line' is not $2"
    echo "ok previewhost.exe $1: $line"
}
expect starts '^[1-9][0-9]*$'
echo where >&4 && expect where '^-?[0-9]+ -?[0-9]+ 152 112$'
echo hide >&4 && expect hide '^hidden$'
echo show >&4 && expect show '^shown$'
echo destroy >&4 && expect destroy '^destroyed$'
echo quit >&4
exec 4>&- 5<&-
wait_exit_status "$host" 30 || fail "previewhost.exe still running after quit"
[ "$EXIT_STATUS" -eq 0 ] || fail "previewhost.exe: exit code $EXIT_STATUS"
