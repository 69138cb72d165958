# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Windows installer that package_make made, under Wine: a silent install
# puts the zip's Vorluna.scr into the 64-bit System32 and registers the
# uninstaller; the installed saver shows an exact frame and ends on a key
# press with 0 (win_saver_mode.sh run on it); the current screen saver changes
# only when asked for in silent mode; a silent uninstall leaves no file and no
# registry value behind, and gives the user's previous screen saver back.
source "$(dirname "$0")/lib.sh"
# win_saver_mode.sh, run on the installed file below, needs windowinfo.
use_wine windowinfo
source "$(dirname "$0")/win_lib.sh"

version=${VORLUNA_VERSION:?project version}
packages=$(cd "$BIN/.." && pwd)/packages
installer=$packages/vorluna-$version-setup.exe
zip=$packages/vorluna-$version-windows-x64.zip
if [ ! -f "$installer" ]; then
    command -v makensis >/dev/null || skip "makensis is not installed"
    fail "$installer not found (made by the package_make test)"
fi

system32=$WINEPREFIX/drive_c/windows/system32
installed=$system32/Vorluna.scr
program_files="$WINEPREFIX/drive_c/Program Files/Vorluna"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorluna'
desktop_key='HKCU\Control Panel\Desktop'

# Whatever a failed check left installed goes, so that later tests of this
# Wine prefix see none of it.
package_cleanup() {
    rm -f "$installed" "$WINEPREFIX/drive_c/windows/syswow64/Vorluna.scr"
    rm -rf "$program_files"
    wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
    wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
    win_cleanup
}
trap package_cleanup EXIT

start_xvfb 640x480

# run_windows SECONDS PROGRAM ARGS...: runs a Windows program to its end and
# waits until every process it started has ended; fails unless it ends with 0.
run_windows() {
    local seconds=$1 code=0
    shift
    timeout "$seconds" wine "$@" >"$WORK/run.out" 2>&1 || code=$?
    [ "$code" -eq 0 ] || fail "$*: exit code $code $(cat "$WORK/run.out")"
    # The uninstaller runs from a copy of itself in the temporary folder.
    timeout "$seconds" wineserver -w || fail "$*: processes still running $seconds s later"
}
# value KEY NAME: the registry value's data, or nothing when it is absent.
value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
install_silently() { run_windows 120 "$installer" /S "$@"; }
uninstall_silently() {
    [ -f "$program_files/uninstall.exe" ] || fail "no uninstaller in Program Files"
    run_windows 60 'C:\Program Files\Vorluna\uninstall.exe' /S
}
# expect_nothing_left LABEL: no file of the package, no uninstall key.
expect_nothing_left() {
    [ ! -e "$installed" ] || fail "$1: Vorluna.scr is left in system32"
    [ ! -e "$program_files" ] || fail "$1: $(ls "$program_files") left in Program Files\\Vorluna"
    ! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "$1: the uninstall key is left"
}
[ -z "$(value "$desktop_key" SCRNSAVE.EXE)" ] || fail "this Wine prefix has a screen saver set already"
[ -z "$(value "$desktop_key" ScreenSaveActive)" ] || fail "this Wine prefix has ScreenSaveActive set already"

# --- silent install -----------------------------------------------------------------
install_silently
[ -f "$installed" ] || fail "no Vorluna.scr in system32"
[ ! -e "$WINEPREFIX/drive_c/windows/syswow64/Vorluna.scr" ] || fail "Vorluna.scr went into syswow64"
unzip -p "$zip" Vorluna.scr >"$WORK/zip.scr" || fail "cannot read the zip"
cmp -s "$installed" "$WORK/zip.scr" || fail "the installed Vorluna.scr differs from the zip's"
echo "ok a silent install puts the zip's Vorluna.scr into system32"
# The 64-bit registry view, where Add/Remove Programs looks.
wine reg query "$uninstall_key" >"$WORK/key" 2>&1 || fail "no uninstall key: $(cat "$WORK/key")"
tr -d '\r' <"$WORK/key" | sed 's/^/  /'
[ "$(value "$uninstall_key" DisplayName)" = Vorluna ] || fail "DisplayName: $(value "$uninstall_key" DisplayName)"
[ "$(value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "DisplayVersion"
[ "$(value "$uninstall_key" Publisher)" = "the Vorluna authors" ] || fail "Publisher"
[ "$(value "$uninstall_key" UninstallString)" = '"C:\Program Files\Vorluna\uninstall.exe"' ] || fail "UninstallString"
[ "$(value "$uninstall_key" QuietUninstallString)" = '"C:\Program Files\Vorluna\uninstall.exe" /S' ] \
    || fail "QuietUninstallString"
# EstimatedSize in KiB: at least Vorluna.scr, at most twice it.
size=$(($(value "$uninstall_key" EstimatedSize)))
scr_kib=$(($(stat -c %s "$installed") / 1024))
((size >= scr_kib && size <= 2 * scr_kib)) || fail "EstimatedSize $size KiB for a $scr_kib KiB program"
! wine reg query 'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Vorluna' >/dev/null 2>&1 \
    || fail "the uninstall key is in the 32-bit view"
[ -z "$(value "$desktop_key" SCRNSAVE.EXE)" ] || fail "a silent install without /SETASSAVER set the screen saver"
echo "ok the uninstall key is complete, and the screen saver was left alone"

# --- the installed saver ---------------------------------------------------------------
# The saver-mode test of the build, run on the installed file (it starts an X
# server and a Wine server of its own, once this test's are idle).
timeout 30 wineserver -w || fail "the Wine server does not end"
VORLUNA_WINDOWS_SCR=$system32/Vorluna.scr bash "$SRC/tests/e2e/win_saver_mode.sh" "$BIN" "$SRC" >"$WORK/saver.log" 2>&1 \
    || fail "the installed saver: $(cat "$WORK/saver.log")"
sed 's/^/  /' "$WORK/saver.log"
echo "ok the installed Vorluna.scr /s shows an exact frame and ends on input with 0"

# --- silent uninstall --------------------------------------------------------------
uninstall_silently
expect_nothing_left "uninstall"
[ -z "$(value "$desktop_key" SCRNSAVE.EXE)" ] || fail "uninstall left SCRNSAVE.EXE"
echo "ok a silent uninstall leaves nothing behind"

# --- the option: Vorluna as the current screen saver ------------------------------------
# With no saver chosen before: uninstalling removes both values again.
install_silently /SETASSAVER
[ "$(value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\Vorluna.scr' ] \
    || fail "/SETASSAVER: SCRNSAVE.EXE is '$(value "$desktop_key" SCRNSAVE.EXE)'"
[ "$(value "$desktop_key" ScreenSaveActive)" = 1 ] || fail "/SETASSAVER: ScreenSaveActive is not 1"
echo "ok /S /SETASSAVER makes Vorluna the current screen saver"
uninstall_silently
expect_nothing_left "uninstall after /SETASSAVER"
[ -z "$(value "$desktop_key" SCRNSAVE.EXE)" ] || fail "uninstall left SCRNSAVE.EXE"
[ -z "$(value "$desktop_key" ScreenSaveActive)" ] || fail "uninstall left ScreenSaveActive"
echo "ok uninstalling removes the values it set"

# With another saver chosen before, and switched off: both come back.
wine reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\other.scr' /f >/dev/null 2>&1
wine reg add "$desktop_key" /v ScreenSaveActive /d 0 /f >/dev/null 2>&1
install_silently /SETASSAVER
[ "$(value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\Vorluna.scr' ] || fail "/SETASSAVER over another saver"
uninstall_silently
expect_nothing_left "uninstall over another saver"
[ "$(value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] \
    || fail "the previous saver is not back: '$(value "$desktop_key" SCRNSAVE.EXE)'"
[ "$(value "$desktop_key" ScreenSaveActive)" = 0 ] || fail "ScreenSaveActive is not back to 0"
wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1
wine reg delete "$desktop_key" /v ScreenSaveActive /f >/dev/null 2>&1
echo "ok uninstalling gives the previous screen saver back"
