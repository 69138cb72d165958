; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2026 the Vorluna authors
; The Windows installer: Vorluna.scr into the 64-bit System32, where the
; Screen Saver Settings look for savers; the uninstaller and the text files in
; Program Files; an entry in Add/Remove Programs; optionally Vorluna as the
; screen saver of the user who runs the installer.
;
; Made by packaging/windows/make-windows.sh, which passes
;   /DVERSION=x.y.z /DSTAGE=<folder with Vorluna.scr and the .txt files,
;   README-installed.txt the README for Program Files>
;   /DICON=<app/vorluna.ico> /DOUTFILE=<installer .exe>
;   /DMSI_UPGRADE_CODE=<the MSI package's upgrade code, from vorluna.wxs>
;   and, to sign, /DSIGN=<sign.sh>
;
; One Vorluna.scr, one entry in Apps and features: the installer refuses,
; exit code 1638, while Vorluna's MSI package is installed (and the package
; refuses while this installer's copy is).
;
; Command line of the installer: /S installs silently; /SETASSAVER also makes
; Vorluna the current screen saver when silent (the page's checkbox, on by
; default, decides otherwise). The uninstaller takes /S as well.
;
; Who the user is. Installing for all users takes an administrator, and a
; standard user who types an administrator's password gets a process that
; runs in the administrator's profile: its HKCU is not the user's. So both
; programs start as the user (RequestExecutionLevel user) and, unless they
; are elevated already, start themselves again elevated and pass on the exit
; code. The installer names the user's account in that command line,
; /SAVERUSER=<SID>, and the elevated one writes the screen saver into that
; account's hive, HKU\<SID> (loaded, since the user is logged on). The value
; it replaced is kept in the uninstall key under the same SID, and the
; uninstaller gives each account so recorded its own value back.

; A 64-bit installer, as the program it installs: it sees the real System32
; and the 64-bit registry, and runs on every Windows that can run
; Vorluna.scr (and under a Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
!ifdef SIGN
    ; The uninstaller is signed before it is packed into the installer,
    ; which writes it out at install time; the installer last.
    !uninstfinalize '"${SIGN}" "%1"' = 0
    !finalize '"${SIGN}" "%1"' = 0
!endif
!include x64.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh
!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorluna"
; One subkey per account whose screen saver the installer set, named by its
; SID, holding the values it replaced.
!define SAVED_KEY "${UNINSTALL_KEY}\PreviousScreenSavers"
!define DESKTOP_KEY "Control Panel\Desktop"
!define PUBLISHER "The Vorluna authors"
; The option with which the installer and the uninstaller start themselves
; again elevated.
!define ELEVATED "/ELEVATED"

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
RequestExecutionLevel user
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

Var SaverUser

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; Modern UI gives each page the caption " ", which the window title appends to
; "Vorluna Setup"; each page's pre function sets the title without it.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SetTitle
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Vorluna is free software under the GNU General Public License, version 3 or later. You need not accept it to use the program."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
; The description under the list rather than beside it, which leaves the
; list room for its entries' text.
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_PAGE_CUSTOMFUNCTION_PRE SetTitle
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SetTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE un.SetTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_PRE un.SetTitle
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
; The title once the files are done, when no pre function runs.
SubCaption 4 ": Completed"
UninstallSubCaption 2 ": Completed"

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
    File /oname=README.txt "${STAGE}\README-installed.txt"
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
    StrCpy $R0 "$SaverUser\${DESKTOP_KEY}"
    ClearErrors
    EnumRegKey $0 HKU "$SaverUser" 0
    ${If} ${Errors}
        DetailPrint "The screen saver was left unchanged: the account $SaverUser is not logged on."
        Goto done
    ${EndIf}
    ; The user's previous choice is kept, so that uninstalling gives it back
    ; (a value that was absent is noted as such); once Vorluna is the saver,
    ; the record of an earlier install stands.
    ReadRegStr $0 HKU $R0 "SCRNSAVE.EXE"
    ${If} $0 != "$SYSDIR\Vorluna.scr"
        WriteRegStr HKLM "${SAVED_KEY}\$SaverUser" "PreviousScreenSaver" $0
        ClearErrors
        ReadRegStr $1 HKU $R0 "ScreenSaveActive"
        ${If} ${Errors}
            StrCpy $1 "absent"
        ${EndIf}
        WriteRegStr HKLM "${SAVED_KEY}\$SaverUser" "PreviousScreenSaveActive" $1
    ${EndIf}
    WriteRegStr HKU $R0 "SCRNSAVE.EXE" "$SYSDIR\Vorluna.scr"
    WriteRegStr HKU $R0 "ScreenSaveActive" "1"
    ; SPI_SETSCREENSAVEACTIVE with SPIF_SENDCHANGE alone: the user's session,
    ; which this process shares, takes the change without a new logon, and
    ; no profile is written (with SPIF_UPDATEINIFILE it would be this
    ; process's own, possibly an administrator's).
    System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)'
done:
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Vorluna.scr in the Windows system folder, where the Screen Saver Settings find it."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecCurrent} "Choose Vorluna as your screen saver now; uninstalling gives you back the one you had."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Functions the installer and the uninstaller share, each under its own name
; (PREFIX is "" or "un.", CAPTION the name of its caption's language string).
!macro SharedFunctions PREFIX CAPTION
Function ${PREFIX}SetTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(${CAPTION})"
FunctionEnd

; Returns when this process may write the machine-wide files. Otherwise it
; runs the program on the stack elevated with the parameters pushed after it,
; waits for it and ends with its exit code (1 when the user turned the
; elevation down). Started so (${ELEVATED}) and still without the rights, it
; ends with a message instead: no administrator at hand (a standard user
; where UAC is off). Uses $R1 and, when it does not return, the others.
Function ${PREFIX}Elevate
    Exch $R0
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 == "Admin"
        Pop $R0
        Pop $R1
        Return
    ${EndIf}
    ${GetParameters} $R1
    ClearErrors
    ${GetOptions} $R1 "${ELEVATED}" $R2
    ${IfNot} ${Errors}
        MessageBox MB_ICONSTOP "Vorluna is installed for every user of this computer, which takes an administrator's rights." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    Exch
    Pop $R2
    System::Call '*(&w6 "runas")p .R1'
    System::Call '*(&w${NSIS_MAX_STRLEN} "$R2")p .R2'
    System::Call '*(&w${NSIS_MAX_STRLEN} "$R0")p .R3'
    ; SHELLEXECUTEINFOW as 64-bit Windows lays it out (112 bytes, padding
    ; after nShow and dwHotKey written out), with SEE_MASK_NOCLOSEPROCESS
    ; for the handle to wait on.
    System::Call '*(i 112, i 0x40, p $HWNDPARENT, p R1, p R2, p R3, p 0, i ${SW_SHOWNORMAL}, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0)p .R4'
    System::Call 'shell32::ShellExecuteExW(p R4)i .R0 ?e'
    Pop $R5
    ${If} $R0 <> 0
        System::Call '*$R4(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .R5)'
        System::Call 'kernel32::WaitForSingleObject(p R5, i -1)'
        StrCpy $R0 2
        System::Call 'kernel32::GetExitCodeProcess(p R5, *i .R0)'
        System::Call 'kernel32::CloseHandle(p R5)'
    ${ElseIf} $R5 = 1223 ; ERROR_CANCELLED: the user said no
        StrCpy $R0 1
    ${Else}
        MessageBox MB_ICONSTOP "Windows could not start $EXEFILE with an administrator's rights (error $R5)." /SD IDOK
        StrCpy $R0 2
    ${EndIf}
    System::Free $R4
    System::Free $R3
    System::Free $R2
    System::Free $R1
    SetErrorLevel $R0
    Quit
FunctionEnd
!macroend
!insertmacro SharedFunctions "" ^SetupCaption
!insertmacro SharedFunctions "un." ^UninstallCaption

; Pushes the SID of the account this process runs as, "" if it cannot be
; had. Uses $0 to $3.
Function CurrentUserSid
    StrCpy $3 ""
    ; TOKEN_QUERY on GetCurrentProcess()'s pseudo handle; TokenUser (1) starts
    ; with the pointer to the SID.
    System::Call 'advapi32::OpenProcessToken(p -1, i 8, *p .r0)i .r1'
    ${If} $1 <> 0
        System::Alloc 1024
        Pop $1
        System::Call 'advapi32::GetTokenInformation(p r0, i 1, p r1, i 1024, *i .r2)i .r2'
        ${If} $2 <> 0
            System::Call '*$1(p .r2)'
            System::Call 'advapi32::ConvertSidToStringSidW(p r2, *p .r2)i .r3'
            ${If} $3 <> 0
                System::Call 'kernel32::lstrcpynW(w .r3, p r2, i ${NSIS_MAX_STRLEN})'
                System::Call 'kernel32::LocalFree(p r2)'
            ${Else}
                StrCpy $3 ""
            ${EndIf}
        ${EndIf}
        System::Free $1
        System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
    Push $3
FunctionEnd

; Pushes 1 when the text on the stack reads as a SID (S-1-, then digits and
; dashes: nothing that could name another registry path), else 0.
Function IsSid
    Exch $0
    Push $1
    Push $2
    StrCpy $1 $0 4
    ${If} $1 != "S-1-"
    ${OrIf} $0 == "S-1-"
        StrCpy $0 0
    ${Else}
        StrCpy $2 4
        ${Do}
            StrCpy $1 $0 1 $2
            ${If} $1 == ""
                StrCpy $0 1
                ${ExitDo}
            ${EndIf}
            ${If} $1 != "-"
            ${AndIf} $1 != "0"
            ${AndIf} $1 != "1"
            ${AndIf} $1 != "2"
            ${AndIf} $1 != "3"
            ${AndIf} $1 != "4"
            ${AndIf} $1 != "5"
            ${AndIf} $1 != "6"
            ${AndIf} $1 != "7"
            ${AndIf} $1 != "8"
            ${AndIf} $1 != "9"
                StrCpy $0 0
                ${ExitDo}
            ${EndIf}
            IntOp $2 $2 + 1
        ${Loop}
    ${EndIf}
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "Vorluna needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    ; Windows Installer knows its packages by their upgrade code; 0 is
    ; ERROR_SUCCESS, a product found. 1638 is its own code for another
    ; version of a product installed.
    System::Call 'msi::MsiEnumRelatedProductsW(w "{${MSI_UPGRADE_CODE}}", i 0, i 0, w .r0)i .r1'
    ${If} $1 = 0
        MessageBox MB_ICONSTOP "Vorluna is installed already from its MSI package. Uninstall that Vorluna in Apps and features first, or upgrade it with the newer MSI package." /SD IDOK
        SetErrorLevel 1638
        Quit
    ${EndIf}
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/SAVERUSER=" $SaverUser
    ${If} ${Errors}
        Call CurrentUserSid
        Pop $SaverUser
    ${ElseIf} $SaverUser != ""
        Push $SaverUser
        Call IsSid
        Pop $0
        ${If} $0 = 0
            MessageBox MB_ICONSTOP "/SAVERUSER=$SaverUser names no account." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
    ; The elevated installer hears whose screen saver to set (/SAVERUSER=
    ; with nothing: no one's); /D= comes last, as NSIS wants it.
    Push $EXEPATH
    Push "$R0 ${ELEVATED} /SAVERUSER=$SaverUser /D=$INSTDIR"
    Call Elevate
    ; Silent installs change the user's screen saver only when asked to; and
    ; without an account to set it for, not at all.
    ClearErrors
    ${GetOptions} $R0 "/SETASSAVER" $0
    ${If} ${Silent}
    ${AndIf} ${Errors}
    ${OrIf} $SaverUser == ""
        !insertmacro UnselectSection ${SecCurrent}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    ; This is the uninstaller's copy in the user's temporary folder, which
    ; the user may write to: the elevated start is of the installed one, in
    ; Program Files, which makes a copy of its own (and its exit code is
    ; that of starting the copy).
    ${GetParameters} $R0
    Push "$INSTDIR\uninstall.exe"
    Push "$R0 ${ELEVATED}"
    Call un.Elevate
FunctionEnd

; un.RestoreScreenSaver SID: where Vorluna is still the screen saver of the
; account SID, that account's previous choice comes back: the saver that was
; set, or none.
Function un.RestoreScreenSaver
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    StrCpy $R1 "$R0\${DESKTOP_KEY}"
    ClearErrors
    EnumRegKey $R2 HKU $R0 0
    ${If} ${Errors}
        DetailPrint "The screen saver of the account $R0 was left: it is not logged on."
    ${Else}
        ReadRegStr $R2 HKU $R1 "SCRNSAVE.EXE"
        ${If} $R2 == "$SYSDIR\Vorluna.scr"
            ReadRegStr $R2 HKLM "${SAVED_KEY}\$R0" "PreviousScreenSaver"
            ${If} $R2 == ""
                DeleteRegValue HKU $R1 "SCRNSAVE.EXE"
            ${Else}
                WriteRegStr HKU $R1 "SCRNSAVE.EXE" $R2
            ${EndIf}
            ClearErrors
            ReadRegStr $R3 HKLM "${SAVED_KEY}\$R0" "PreviousScreenSaveActive"
            ${If} $R3 == "absent"
                DeleteRegValue HKU $R1 "ScreenSaveActive"
            ${ElseIfNot} ${Errors}
                WriteRegStr HKU $R1 "ScreenSaveActive" $R3
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Section "Uninstall"
    StrCpy $0 0
    ${Do}
        EnumRegKey $1 HKLM "${SAVED_KEY}" $0
        ${If} $1 == ""
            ${ExitDo}
        ${EndIf}
        Push $1
        Call un.RestoreScreenSaver
        IntOp $0 $0 + 1
    ${Loop}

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
