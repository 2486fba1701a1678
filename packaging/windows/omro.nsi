; Installer of the Windows build, made by scripts/build-windows.sh:
;   makensis -DSTAGE=<folder with omro.exe, omro-cli.exe, README.txt, LICENSE.txt> -DOUTFILE=<setup.exe>
;            -DICON=<omro.ico> -DWIZARD=<164 x 314 picture of the welcome and finish pages, BMP> omro.nsi
; Installs for all users under Program Files with a Start-menu entry and the .omro file type, optionally
; puts omro-cli on the system PATH, and registers an uninstaller. /S installs and uninstalls silently;
; /PATH with it puts omro-cli on the PATH.

; A 64-bit installer, like the programs: it runs where only 64-bit Windows code can (Wine's wine64).
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "Omro"
!define VERSION "2.31"
!define PUBLISHER "Vexlar"
!define APPTITLE "ZentrolaPro X/XS Omro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Omro"
!define PROGID "Omro.Mapping"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
; The settings' folder under ProgramData and under each user's AppData\Roaming.
!define SETTINGS_FOLDER "Vexlar\ZentrolaProX"

Name "${APPTITLE} ${VERSION}"
BrandingText "${APPTITLE} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vexlar\Omro"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
!include "Sections.nsh"
${StrStr}
${UnStrRep}

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_WELCOMEPAGE_TITLE "Welcome to ${APPTITLE} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs the ZentrolaPro X/XS mapping editor and firmware updater (omro.exe) and its command-line tool (omro-cli.exe) for all users of this computer.$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Omro"
!define MUI_FINISHPAGE_RUN_FUNCTION runAsUser
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

; The installer runs as the administrator; the editor is started through Explorer, as the user who is
; signed in, so that its settings and last folder are that user's.
Function runAsUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\omro.exe"'
FunctionEnd

Section "Omro (editor and omro-cli)" SectionPrograms
    SectionIn RO

    ; The uninstaller removes the whole folder only when it was made for Omro: one that already held
    ; other files (a folder typed into the directory page) keeps them. A new install over Omro keeps the mark.
    ${DirState} "$INSTDIR" $0
    ReadRegDWORD $1 HKLM "${UNINSTALL_KEY}" "OwnsInstallFolder"
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != 1
    ${OrIf} "$1$2" == "1$INSTDIR"
        StrCpy $1 1
    ${Else}
        StrCpy $1 0
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "${STAGE}\omro.exe"
    File "${STAGE}\omro-cli.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\omro.exe"

    ; Mapping files open in the editor; a second start hands the file to the running editor.
    WriteRegStr HKLM "Software\Classes\.omro" "" "${PROGID}"
    WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Omro mapping"
    WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\omro.exe,0"
    WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\omro.exe" "%1"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APPTITLE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\omro.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "OwnsInstallFolder" $1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen: omro-cli then runs from any console. The system PATH is only changed when it could
; be read whole (the installer's strings hold 1024 characters; a longer PATH written back would be cut).
Section /o "Put omro-cli on the PATH" SectionPath
    ClearErrors
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $1 $0
    ${If} ${Errors}
    ${OrIf} $1 >= ${NSIS_MAX_STRLEN}
    ${OrIf} $1 == 0
        DetailPrint "The system PATH could not be read whole; omro-cli was not put on it."
        MessageBox MB_OK|MB_ICONEXCLAMATION "The system PATH could not be read whole, so omro-cli was not put on it." /SD IDOK
        Return
    ${EndIf}

    ${StrStr} $2 ";$0;" ";$INSTDIR;"
    ${If} $2 == ""
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0;$INSTDIR"
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "OnPath" 1
SectionEnd

; /PATH chooses the PATH option, for silent installs (/S /PATH).
Function .onInit
    SetShellVarContext all
    SetRegView 64
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PATH" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SectionPath} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; Omro's settings belong to its users; they go only when asked for.
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Remove Omro's settings too (the last folder used for mapping files and the saved mappings of the last run)?" /SD IDNO IDNO keepSettings
        RMDir /r "$APPDATA\${SETTINGS_FOLDER}"
        RMDir "$APPDATA\Vexlar"
        SetShellVarContext current
        RMDir /r "$APPDATA\${SETTINGS_FOLDER}"
        RMDir "$APPDATA\Vexlar"
        SetShellVarContext all
    keepSettings:

    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "OnPath"
    ${If} $0 == 1
        ClearErrors
        ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
        StrLen $2 $1
        ${IfNot} ${Errors}
        ${AndIf} $2 < ${NSIS_MAX_STRLEN}
            ${UnStrRep} $1 ";$1;" ";$INSTDIR;" ";"
            ; Without the semicolons the path was given around it.
            StrCpy $1 $1 "" 1
            StrCpy $1 $1 -1
            WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${Else}
            DetailPrint "The system PATH could not be read whole; remove $INSTDIR from it by hand."
        ${EndIf}
    ${EndIf}

    Delete "$SMPROGRAMS\${NAME}.lnk"
    ReadRegStr $0 HKLM "Software\Classes\.omro" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegKey HKLM "Software\Classes\.omro"
    DeleteRegKey HKLM "Software\Classes\${PROGID}"

    ; The folder goes with whatever was written into it, when it was made for Omro; otherwise only
    ; what the installer put there.
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "OwnsInstallFolder"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${If} $0 == 1
        RMDir /r "$INSTDIR"
    ${Else}
        Delete "$INSTDIR\omro.exe"
        Delete "$INSTDIR\omro-cli.exe"
        Delete "$INSTDIR\README.txt"
        Delete "$INSTDIR\LICENSE.txt"
        Delete "$INSTDIR\uninstall.exe"
        RMDir "$INSTDIR"
    ${EndIf}
    RMDir "$INSTDIR\.."
SectionEnd
