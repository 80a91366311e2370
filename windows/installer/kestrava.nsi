; The Kestrava installer, kestrava-setup.exe. makensis is given:
;   VERSION   the program's version, e.g. 1.0.0
;   PROGRAM   the path of kestrava.exe
;   GUIDE     the path of the operator's guide, installed as 使用说明.html
;   ICON      the path of kestrava.ico
;   OUTFILE   the path of the installer to write
;   SIGN      optional: a command that signs the file named after it in
;             place; the uninstaller and the installer are passed through it
;
; It installs for the current user by default, into
; %LOCALAPPDATA%\Programs\Kestrava with the Start-menu shortcut and the
; Apps & features entry of that user, and needs no administrator rights.
; Started with administrator rights, it can install for every user of the
; machine instead, into Program Files, with the shortcut and the entry of
; the machine: on its first page, or with /AllUsers on the command line.
; /S installs silently: for the current user, or with /S /AllUsers for the
; machine. The uninstaller removes what was installed, silently with /S.
Unicode true
Target amd64-unicode
; Windows 7 SP1 and every later Windows, as the program itself.
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma
!ifdef SIGN
!uninstfinalize '${SIGN} "%1"' = 0
!finalize '${SIGN} "%1"' = 0
!endif

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "Kestrava"
!define DISPLAY_NAME "Kestrava 考试倒计时"
!define PUBLISHER "Kestrava developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrava"
!define SHORTCUT "$SMPROGRAMS\${DISPLAY_NAME}.lnk"
!define GUIDE_NAME "使用说明.html"
!define GUIDE_SHORTCUT "$SMPROGRAMS\Kestrava 使用说明.lnk"

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${DISPLAY_NAME} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileDescription" "${DISPLAY_NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

Var AllUsers
Var ModePage
Var CurrentUserChoice
Var AllUsersChoice

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
Page custom ModePageShow ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kestrava.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Whether this process has administrator rights (an elevated token).
!macro IsAdmin result
    UserInfo::GetAccountType
    Pop ${result}
    ${If} ${result} == "Admin"
        StrCpy ${result} 1
    ${Else}
        StrCpy ${result} 0
    ${EndIf}
!macroend

; Per machine: Program Files, the common Start menu, the machine's registry.
; Per user: the user's own programs folder, Start menu and registry.
!macro UseInstallMode
    ${If} $AllUsers == 1
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
        SetShellVarContext current
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
!macroend

!macro WriteUninstallValues root
    WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrava.exe,0"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $0'
    WriteRegStr ${root} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S $0'
    WriteRegDWORD ${root} "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD ${root} "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD ${root} "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

Function .onInit
    SetRegView 64
    StrCpy $AllUsers 0
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AllUsers" $1
    ${IfNot} ${Errors}
        !insertmacro IsAdmin $2
        ${If} $2 != 1
            MessageBox MB_ICONSTOP "为所有用户安装需要管理员权限。" /SD IDOK
            ; ERROR_ELEVATION_REQUIRED
            SetErrorLevel 740
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${EndIf}
    !insertmacro UseInstallMode
FunctionEnd

Function ModePageShow
    !insertmacro MUI_HEADER_TEXT "安装方式" "选择为谁安装 ${DISPLAY_NAME}。"
    nsDialogs::Create 1018
    Pop $ModePage
    ${NSD_CreateRadioButton} 0 0 100% 12u "仅为我安装（不需要管理员权限）"
    Pop $CurrentUserChoice
    ${NSD_CreateRadioButton} 0 20u 100% 12u "为这台电脑的所有用户安装（需要以管理员身份运行安装程序）"
    Pop $AllUsersChoice
    !insertmacro IsAdmin $0
    ${If} $0 != 1
        EnableWindow $AllUsersChoice 0
    ${EndIf}
    ${If} $AllUsers == 1
        ${NSD_Check} $AllUsersChoice
    ${Else}
        ${NSD_Check} $CurrentUserChoice
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $AllUsersChoice $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $AllUsers 1
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    !insertmacro UseInstallMode
FunctionEnd

Section "Kestrava"
    SetOutPath "$INSTDIR"
    File "/oname=kestrava.exe" "${PROGRAM}"
    File "/oname=${GUIDE_NAME}" "${GUIDE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\kestrava.exe" "" "$INSTDIR\kestrava.exe" 0
    CreateShortcut "${GUIDE_SHORTCUT}" "$INSTDIR\${GUIDE_NAME}"

    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    ${If} $AllUsers == 1
        StrCpy $0 "/AllUsers"
        !insertmacro WriteUninstallValues HKLM
    ${Else}
        StrCpy $0 "/CurrentUser"
        !insertmacro WriteUninstallValues HKCU
    ${EndIf}
SectionEnd

Function un.onInit
    SetRegView 64
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AllUsers" $1
    ${If} ${Errors}
        SetShellVarContext current
        StrCpy $AllUsers 0
    ${Else}
        SetShellVarContext all
        StrCpy $AllUsers 1
    ${EndIf}
FunctionEnd

; Only the files this installer put there; the folder goes only if empty.
Section "Uninstall"
    Delete "${SHORTCUT}"
    Delete "${GUIDE_SHORTCUT}"
    Delete "$INSTDIR\kestrava.exe"
    Delete "$INSTDIR\${GUIDE_NAME}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} $AllUsers == 1
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${Else}
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
