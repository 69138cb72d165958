# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Shared by the tests of the cross-built Windows executable under Wine;
# sourced after lib.sh and its use_wine. The folder of that build's
# Vorluna.scr comes in VORLUNA_WINDOWS_BIN (tests/CMakeLists.txt passes the
# cache variable of the same name; tools/test.sh sets it to build-win/bin);
# VORLUNA_WINDOWS_SCR names another Vorluna.scr to test (the installed one).

[ -n "${VORLUNA_WINDOWS_BIN:-}" ] \
    || skip "no Windows build; run tools/build-windows.sh and configure with -DVORLUNA_WINDOWS_BIN=<it>/bin"
SCR=${VORLUNA_WINDOWS_SCR:-$VORLUNA_WINDOWS_BIN/Vorluna.scr}
[ -f "$SCR" ] || fail "$SCR not found: run tools/build-windows.sh"
[ -n "${WINEPREFIX:-}" ] || fail "win_lib.sh is sourced after use_wine"

# A Wine server that an earlier test left lingering still belongs to that
# test's X server, which is gone: let it end before this test starts one.
timeout 30 wineserver -w || fail "the Wine server of an earlier test does not end"

win_cleanup() {
    # Whatever a failed check left running ends with this test's X server.
    wineserver -k 2>/dev/null || true
    cleanup
}
trap win_cleanup EXIT

# start_scr ARGS...: runs Vorluna.scr with ARGS under Wine; sets SCR_PID, the
# process that is the Windows program itself (its exit code is the program's).
start_scr() {
    wine "$SCR" "$@" >"$WORK/scr.out" 2>"$WORK/scr.err" &
    SCR_PID=$!
    CLEANUP_PIDS+=("$SCR_PID")
}

# expect_scr_end LABEL SECONDS: Vorluna.scr must end within SECONDS with exit
# code 0 and leave no process of its name on this display.
expect_scr_end() {
    wait_exit_status "$SCR_PID" "$2" || fail "$1: still running $2 s later"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: exit code $EXIT_STATUS"
    [ -z "$(display_processes Vorluna.scr)" ] || fail "$1: a Vorluna.scr process is left"
}

# windows_of EXE [HWND]: windowinfo.exe's lines (see tests/win/windowinfo.cpp)
# for the visible top-level windows, or the children of HWND, owned by EXE.
windows_of() {
    local exe=$1
    shift
    wine "$WIN_BIN/windowinfo.exe" "$@" 2>/dev/null | tr -d '\r' | awk -v exe="$exe" '$2 == exe'
}
