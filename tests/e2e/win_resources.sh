# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The resources of the built Vorluna.scr itself, read back under Wine through
# the Windows API as the shell and the screen-saver host read them: the icon
# group IDI_ICON1 and the version resource, and nothing else. Also that the
# file is one self-contained GUI program: it imports only DLLs that every
# Windows system has, no Qt, compiler runtime or plugin DLL.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine resourcecheck
# shellcheck source=win_lib.sh
source "$(dirname "$0")/win_lib.sh"

headers=$(x86_64-w64-mingw32-objdump -p "$SCR") || fail "objdump cannot read $SCR"
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI program: $(grep Subsystem <<<"$headers")"
dlls=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers" | sort -u)
system_dlls="advapi32.dll comdlg32.dll dwmapi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll netapi32.dll
    ole32.dll oleaut32.dll opengl32.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll
    winmm.dll winspool.drv ws2_32.dll wtsapi32.dll"
for dll in $dlls; do
    grep -qw "$dll" <<<"$system_dlls" || fail "imports $dll, which is no system DLL"
done
echo "ok a GUI program importing system DLLs only: $(tr '\n' ' ' <<<"$dlls")"

start_xvfb 640x480
code=0
timeout 60 wine "$WIN_BIN/resourcecheck.exe" "$(winepath -w "$SCR" 2>/dev/null)" >"$WORK/out" 2>/dev/null || code=$?
tr -d '\r' <"$WORK/out" | sed 's/^/  /'
[ "$code" -eq 0 ] || fail "resourcecheck.exe on Vorluna.scr: exit code $code"
echo "ok the icon and version resources of Vorluna.scr read back"
