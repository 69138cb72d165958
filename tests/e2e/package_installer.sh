# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The Windows installer that package_make made, under Wine: a silent install
# puts the zip's Vorluna.scr into the 64-bit System32 and registers the
# uninstaller; the installed README speaks of what was installed; the
# installed saver shows an exact frame and ends on a key press with 0
# (win_saver_mode.sh run on it); the current screen saver changes only when
# asked for in silent mode, in the hive of the account it was set for; a
# silent uninstall leaves no file and no registry value behind, and gives that
# account its previous screen saver back. The windows' titles are exact.
#
# Wine runs every program elevated, so the installer's start again elevated
# is not taken here; what that start is given, /SAVERUSER=<SID> of another
# account, is.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# win_saver_mode.sh, run on the installed file below, needs windowinfo.
use_wine windowinfo
# shellcheck source=win_lib.sh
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
saved_key="$uninstall_key\\PreviousScreenSavers"
desktop_key='HKCU\Control Panel\Desktop'
# A second account, as Wine has only its own: its hive is a key under HKU
# that lives as long as the Wine server (Wine saves no other account's keys).
other_sid=S-1-5-21-1111-2222-3333-1001
other_desktop_key="HKU\\$other_sid\\Control Panel\\Desktop"

# Whatever a failed check left installed goes, so that later tests of this
# Wine prefix see none of it.
package_cleanup() {
    rm -f "$installed" "$WINEPREFIX/drive_c/windows/syswow64/Vorluna.scr"
    rm -rf "$program_files"
    wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
    wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
    wine reg delete "$desktop_key" /v ScreenSaveActive /f >/dev/null 2>&1 || true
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
# reg says "Unable to find" of an absent key or value; any other failure is
# Wine not answering, as happened once right after an install, and is asked
# again.
value() {
    local out code
    for _ in 1 2 3; do
        code=0
        out=$(wine reg query "$1" /v "$2" 2>&1) || code=$?
        [ "$code" -ne 0 ] && ! grep -q "Unable to find" <<<"$out" || break
        echo "  reg query $1 /v $2: exit code $code, asked again: $(tr -d '\r' <<<"$out" | head -3)" >&2
        sleep 1
    done
    tr -d '\r' <<<"$out" | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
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
# The account Wine runs as: the one hive under HKU besides .Default.
own_sid=$(wine reg query HKU 2>/dev/null | tr -d '\r' | sed -n 's/^HKEY_USERS\\\(S-1-[0-9-]*\)$/\1/p')
[[ $own_sid =~ ^S-1-[0-9-]+$ ]] || fail "no single account's hive under HKU: '$own_sid'"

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
[ "$(value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(value "$uninstall_key" DisplayVersion)"
[ "$(value "$uninstall_key" Publisher)" = "The Vorluna authors" ] || fail "Publisher: $(value "$uninstall_key" Publisher)"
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
! wine reg query "$saved_key" >/dev/null 2>&1 || fail "a silent install without /SETASSAVER recorded a screen saver"
echo "ok the uninstall key is complete, and the screen saver was left alone"

# The README in Program Files: Windows line endings, this version, and no
# word of a zip or of files that are not installed.
readme=$program_files/README.txt
[ "$(tail -c2 "$readme" | od -An -tx1 | tr -d ' ')" = 0d0a ] && ! grep -q $'[^\r]$' "$readme" \
    || fail "the installed README.txt has lines without CR LF"
tr -d '\r' <"$readme" >"$WORK/readme"
grep -q "^Version $version\.\$" "$WORK/readme" || fail "the installed README.txt names no version $version"
! grep -qi 'zip\|@' "$WORK/readme" || fail "the installed README.txt speaks of a zip or keeps a placeholder: $(grep -i 'zip\|@' "$WORK/readme")"
while read -r name; do
    [ -f "$program_files/$name" ] || [ -f "$system32/$name" ] || fail "the installed README.txt names $name, which is not installed"
done < <(grep -o '[A-Za-z0-9_.-]*\.\(txt\|exe\|scr\)\b' "$WORK/readme" | sort -u)
# The saver's end as it is: input, or sustained movement rather than any; and
# OpenGL where the driver serves it, not a need.
grep -qi 'sustained mouse movement' "$WORK/readme" || fail "the installed README.txt does not say that sustained mouse movement ends the saver"
! tr '\n' ' ' <"$WORK/readme" | grep -qi 'needs[^.]*OpenGL' || fail "the installed README.txt says the saver needs OpenGL"
echo "ok the installed README.txt speaks of the installed copy"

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
# With no saver chosen before: uninstalling removes both values again. The
# record of what was replaced is kept under the account's SID.
install_silently /SETASSAVER
[ "$(value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\Vorluna.scr' ] \
    || fail "/SETASSAVER: SCRNSAVE.EXE is '$(value "$desktop_key" SCRNSAVE.EXE)'"
[ "$(value "$desktop_key" ScreenSaveActive)" = 1 ] || fail "/SETASSAVER: ScreenSaveActive is not 1"
[ "$(wine reg query "$saved_key" /s 2>/dev/null | tr -d '\r' | sed -n 's/^HKEY.*\\PreviousScreenSavers\\//p')" = "$own_sid" ] \
    && [ "$(value "$saved_key\\$own_sid" PreviousScreenSaveActive)" = absent ] \
    || fail "/SETASSAVER: no record for $own_sid alone: $(wine reg query "$saved_key" /s 2>&1 | tr -d '\r')"
echo "ok /S /SETASSAVER makes Vorluna the current screen saver of the account that runs the installer"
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

# --- the screen saver of the account the elevated installer is told of --------------
# The installer started again elevated by a standard user (/SAVERUSER) sets
# that account's screen saver, and not its own; the uninstaller, run by
# another account, gives the first one its screen saver back. One Wine server
# keeps the second account's hive for all of it.
timeout 30 wineserver -w || fail "the Wine server does not end"
wineserver -p || fail "cannot start a persistent Wine server"
wine reg add "$other_desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\other.scr' /f >/dev/null 2>&1 \
    && wine reg add "$other_desktop_key" /v ScreenSaveActive /d 0 /f >/dev/null 2>&1 \
    || fail "cannot make the second account's hive"
wine reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\own.scr' /f >/dev/null 2>&1
timeout 120 wine "$installer" /S /SETASSAVER "/SAVERUSER=$other_sid" >"$WORK/run.out" 2>&1 \
    || fail "/SAVERUSER=$other_sid: exit code $? $(cat "$WORK/run.out")"
[ "$(value "$other_desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\Vorluna.scr' ] \
    && [ "$(value "$other_desktop_key" ScreenSaveActive)" = 1 ] \
    || fail "/SAVERUSER: the account's screen saver is '$(value "$other_desktop_key" SCRNSAVE.EXE)'"
[ "$(value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\own.scr' ] \
    || fail "/SAVERUSER: the installer's own account got '$(value "$desktop_key" SCRNSAVE.EXE)'"
echo "ok /SAVERUSER=<SID> sets that account's screen saver, not the installer's own"
# The uninstaller copies itself into the temporary folder and runs from there;
# removing the uninstall key is its last step.
timeout 60 wine 'C:\Program Files\Vorluna\uninstall.exe' /S >"$WORK/run.out" 2>&1 || fail "uninstall: $(cat "$WORK/run.out")"
# uninstalled: true once the uninstall key is gone.
uninstalled() {
    ! wine reg query "$uninstall_key" >/dev/null 2>&1
}
wait_until 60 uninstalled || true
expect_nothing_left "uninstall of another account's screen saver"
[ "$(value "$other_desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] \
    && [ "$(value "$other_desktop_key" ScreenSaveActive)" = 0 ] \
    || fail "the other account's screen saver is not back: '$(value "$other_desktop_key" SCRNSAVE.EXE)'"
[ "$(value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\own.scr' ] \
    || fail "uninstall changed its own account's screen saver to '$(value "$desktop_key" SCRNSAVE.EXE)'"
wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1
wineserver -k
timeout 30 wineserver -w || fail "the Wine server does not end"
echo "ok uninstalling gives the recorded account its screen saver back, and leaves the others alone"

# A /SAVERUSER that is no SID (a registry path, say) is refused before anything is installed.
code=0
timeout 60 wine "$installer" /S /SETASSAVER "/SAVERUSER=$own_sid\\Software" >"$WORK/run.out" 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "/SAVERUSER=<no SID>: exit code $code"
timeout 30 wineserver -w || fail "the Wine server does not end"
expect_nothing_left "/SAVERUSER=<no SID>"
echo "ok /SAVERUSER=<no SID> ends with 2 and installs nothing"

# --- the windows ----------------------------------------------------------------------
# Titles as the X server sees them (Wine gives each top-level window's title to
# its X window), page by page: the licence, the components, then cancelled.

# window_titled TITLE: sets TITLED to a visible window called exactly TITLE;
# false while there is none. A window may go between the search and the look
# at its title (the uninstaller starts again from a copy of itself): only a
# title read from a live window counts.
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { TITLED=$id; return 0; }
    done
    return 1
}

# send_key TITLE KEY LABEL: sends KEY to the window called exactly TITLE,
# once one shows; when the window goes before the key reaches it, to the one
# that comes in its place. Only a guard against a hang: beside two busy
# processes and a package build, the uninstaller (Wine started twice, since
# it runs again from a copy of itself) once took more than a minute.
send_key() {
    wait_until 240 key_sent "$1" "$2" \
        || fail "$3: no window called '$1' took $2; titles: $(window_titles); Wine said: $(tail -n 20 "$WORK/gui.out")"
}

# key_sent TITLE KEY: true once KEY went to a live window called TITLE.
key_sent() {
    window_titled "$1" && xdotool key --window "$TITLED" "$2" 2>/dev/null
}

# window_titles: the titles of the visible windows, for a failure's message.
window_titles() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        printf "'%s' " "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}
wine "$installer" >"$WORK/gui.out" 2>&1 &
gui=$!
CLEANUP_PIDS+=("$gui")
send_key "Vorluna Setup" Return "the licence page"
sleep 1
send_key "Vorluna Setup" Escape "the components page"
wait_exit_status "$gui" 30 || fail "the installer is still running 30 s after Cancel"
timeout 30 wineserver -w || fail "the Wine server does not end"
expect_nothing_left "cancelled"
install_silently
wine 'C:\Program Files\Vorluna\uninstall.exe' >"$WORK/gui.out" 2>&1 &
send_key "Vorluna Uninstall" Escape "the uninstaller"
timeout 30 wineserver -w || fail "the uninstaller is still running 30 s after Cancel"
uninstall_silently
expect_nothing_left "uninstall after the cancelled one"
echo "ok the installer's and the uninstaller's windows are titled exactly 'Vorluna Setup' and 'Vorluna Uninstall'"
