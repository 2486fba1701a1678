; Installer of the Windows build, made by scripts/build-windows.sh:
;   makensis -DSTAGE=<folder with omro.exe and omro-cli.exe> -DOUTFILE=<setup.exe> -DICON=<omro.ico> omro.nsi
; Installs for all users under Program Files with a Start-menu entry and the .omro file type, and
; registers an uninstaller that removes exactly what was installed. /S installs and uninstalls silently.

; A 64-bit installer, like the programs: it runs where only 64-bit Windows code can (Wine's wine64).
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "Omro"
!define VERSION "2.31"
!define PUBLISHER "Vexlar"
!define APPTITLE "ZentrolaPro X/XS Omro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Omro"
!define PROGID "Omro.Mapping"

Name "${APPTITLE} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vexlar\Omro"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Omro"
    SetOutPath "$INSTDIR"
    File "${STAGE}/omro.exe"
    File "${STAGE}/omro-cli.exe"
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
SectionEnd

; Only what the installer put down: the settings under ProgramData belong to the user.
Section "Uninstall"
    Delete "$INSTDIR\omro.exe"
    Delete "$INSTDIR\omro-cli.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."
    Delete "$SMPROGRAMS\${NAME}.lnk"

    ReadRegStr $0 HKLM "Software\Classes\.omro" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegKey HKLM "Software\Classes\.omro"
    DeleteRegKey HKLM "Software\Classes\${PROGID}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
