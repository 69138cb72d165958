; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2026 the Vorluna authors
; The Windows installer: Vorluna.scr into the 64-bit System32, where the
; Screen Saver Settings look for savers; the uninstaller and the text files in
; Program Files; an entry in Add/Remove Programs; optionally Vorluna as the
; current user's screen saver.
;
; Made by packaging/windows/make-installer.sh, which passes
;   /DVERSION=x.y.z /DSTAGE=<folder with Vorluna.scr and the .txt files>
;   /DICON=<app/vorluna.ico> /DOUTFILE=<installer .exe>
;
; Command line of the installer: /S installs silently; /SETASSAVER also makes
; Vorluna the current screen saver when silent (the page's checkbox, on by
; default, decides otherwise). The uninstaller takes /S as well.

; A 64-bit installer, as the program it installs: it sees the real System32
; and the 64-bit registry, and runs on every Windows that can run
; Vorluna.scr (and under a Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
!include x64.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorluna"
!define DESKTOP_KEY "Control Panel\Desktop"
!define PUBLISHER "the Vorluna authors"

; NativeFileSystem Disable|Enable: turns WOW64 file-system redirection off
; and on again in a 32-bit installer; a 64-bit one has none.
!macro NativeFileSystem what
    !if ${NSIS_PTR_SIZE} <= 4
        ${${what}X64FSRedirection}
    !endif
!macroend

Name "Vorluna"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vorluna"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Vorluna"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Vorluna ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}; GPL-3.0-or-later"
VIAddVersionKey /LANG=1033 "OriginalFilename" "vorluna-${VERSION}-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Vorluna is free software under the GNU General Public License, version 3 or later. You need not accept it to use the program."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Vorluna screen saver" SecProgram
    SectionIn RO
    ; System32 as a 64-bit program sees it: were this installer built
    ; for x86, it would otherwise write into SysWOW64, where 64-bit
    ; Windows finds no saver.
    !insertmacro NativeFileSystem Disable
    SetOutPath "$SYSDIR"
    File "${STAGE}\Vorluna.scr"
    !insertmacro NativeFileSystem Enable

    SetOutPath "$INSTDIR"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY-NOTICES.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorluna"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Vorluna.scr,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Add/Remove Programs shows it: this section's files (the
    ; uninstaller is small enough to leave out).
    SectionGetSize ${SecProgram} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make Vorluna the current screen saver" SecCurrent
    ; The user's previous choice is kept in the uninstall key, so that
    ; uninstalling gives it back (a value that was absent is noted as such).
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} $0 != "$SYSDIR\Vorluna.scr"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver" $0
        ClearErrors
        ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
        ${If} ${Errors}
            StrCpy $1 "absent"
        ${EndIf}
        WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousScreenSaveActive" $1
    ${EndIf}
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Vorluna.scr"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
    ; SPI_SETSCREENSAVEACTIVE with SPIF_SENDCHANGE: the running session
    ; takes the change without a new logon.
    System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Vorluna.scr in the Windows system folder, where the Screen Saver Settings find it."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecCurrent} "Choose Vorluna as your screen saver now."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "Vorluna needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    ; Silent installs change the user's screen saver only when asked to.
    ${If} ${Silent}
        ${GetParameters} $0
        ClearErrors
        ${GetOptions} $0 "/SETASSAVER" $1
        ${If} ${Errors}
            !insertmacro UnselectSection ${SecCurrent}
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Uninstall"
    ; Where Vorluna is still the current screen saver, the user's previous
    ; choice comes back: the saver that was set, or none.
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} $0 == "$SYSDIR\Vorluna.scr"
        ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver"
        ${If} $1 == ""
            DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
        ${Else}
            WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
        ${EndIf}
        ClearErrors
        ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
        ${If} $2 == "absent"
            DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
        ${ElseIfNot} ${Errors}
            WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $2
        ${EndIf}
    ${EndIf}

    !insertmacro NativeFileSystem Disable
    Delete "$SYSDIR\Vorluna.scr"
    !insertmacro NativeFileSystem Enable

    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
