; Велтрейн's per-user installer (makensis, see scripts/make-installer.sh).
; Defines from the command line:
;   VERSION  the project's version (CMakeLists.txt, project(VERSION)), three numbers
;   EXE      the Veltrane.exe to ship
;   ICON     the program's icon, also the installer's
;   OUTFILE  where the installer goes
; Silent runs: /S, /D=folder (last, unquoted), /AUTOSTART=1 or /AUTOSTART=0 (without it the
; Run value stays as it is). Exit code 3: a running Велтрейн did not end; nothing was changed.
; Exit code 4: neither the chosen folder nor a Veltrane folder in it may take the program (they
; hold other files); nothing was changed.
;
; The program goes only into a folder of its own: the chosen one when it does not exist yet or
; already holds a copy of Велтрейн, otherwise a "Veltrane" folder inside it. So no other
; program's Uninstall.exe is overwritten, and the uninstaller's RMDir never meets a folder the
; player had before.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

!define PRODUCT "Велтрейн"
!define WINDOW_CLASS "Veltrane_Overlay_v1"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; Task Manager's switch for a Run value: a 12-byte REG_BINARY, an even first byte is enabled.
!define APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
!define APPROVED_ENABLED "020000000000000000000000"
!define RUN_VALUE "Veltrane"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define DATA_DIR "$LOCALAPPDATA\Veltrane"
!define AUTOSTART_ARGUMENT "--autostart"
!ifndef SYNCHRONIZE
  !define SYNCHRONIZE 0x00100000
!endif
!define WAIT_OBJECT_0 0
; How long a running copy gets to save and end after the request (its own exit takes well
; under a second; this leaves room for a slow disk).
!define CLOSE_WAIT_MS 10000
!define EXIT_STILL_RUNNING 3
!define EXIT_FOLDER_TAKEN 4
!define PROGRAM_FOLDER "Veltrane"
!ifndef PROCESS_QUERY_LIMITED_INFORMATION
  !define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Veltrane"
; An upgrade goes where the previous version is, unless /D or the directory page says otherwise.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© ${PRODUCT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

Var WasRunning   ; 1 when a running copy was ended, so the new one is started afterwards
Var ClosedExe    ; the program file of the copy that was ended ("" when it could not be read)
Var Autostart    ; 1 on, 0 off, empty: leave the Run value as it is
Var AutostartBox

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryPageLeave
!insertmacro MUI_PAGE_DIRECTORY
Page custom AutostartPage AutostartPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Veltrane.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${PRODUCT}"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

LangString AutostartTitle ${LANG_RUSSIAN} "Запуск вместе с Windows"
LangString AutostartSubtitle ${LANG_RUSSIAN} "Прицел может появляться сам при входе в Windows."
LangString AutostartChoice ${LANG_RUSSIAN} "Запускать вместе с Windows"
LangString AutostartNote ${LANG_RUSSIAN} "Это можно изменить позже в редакторе (страница «Экран и вывод») или в меню значка."
LangString Closing ${LANG_RUSSIAN} "Закрываем работающий ${PRODUCT}…"
LangString CloseByHand ${LANG_RUSSIAN} "${PRODUCT} всё ещё работает и не закрылся сам.$\r$\n$\r$\nЗакройте его: правый щелчок по значку в области уведомлений → «Выход». Затем нажмите «Повтор».$\r$\n$\r$\n«Отмена» прервёт работу, ничего не меняя."
LangString StillRunning ${LANG_RUSSIAN} "${PRODUCT} всё ещё работает. Ничего не изменено."
LangString FolderTaken ${LANG_RUSSIAN} "В папке «$INSTDIR» уже есть файлы других программ, и папка «$INSTDIR\${PROGRAM_FOLDER}» в ней тоже занята.$\r$\n$\r$\nВыберите пустую папку или папку, в которой уже установлен ${PRODUCT}."
LangString FolderTakenSilent ${LANG_RUSSIAN} "Папка занята файлами других программ. Ничего не изменено."
LangString NotReplaced ${LANG_RUSSIAN} "Не удалось заменить $INSTDIR\Veltrane.exe: файл занят другой программой. Установка прервана."
LangString DeleteData ${LANG_RUSSIAN} "Удалить также ваши профили, настройки и картинки прицелов?$\r$\n$\r$\n${DATA_DIR}$\r$\n$\r$\nЕсли вы собираетесь установить ${PRODUCT} снова, нажмите «Нет»: всё сохранится."

; ---------------------------------------------------------------------------- shared pieces

; The path a Run value starts: the text between the first two quotes, or up to the first
; space when it is not quoted (the program reads its Run value the same way).
; In: $R0 the value's data. Out: $R1 the path ("" when there is none).
!macro RUN_VALUE_PATH_FUNCTION UN
Function ${UN}RunValuePath
  Push $R2
  Push $R3
  StrCpy $R1 ""
  StrCpy $R2 $R0 1
  ${If} $R2 == '"'
    StrCpy $R3 1
    ${Do}
      StrCpy $R2 $R0 1 $R3
      ${If} $R2 == ""
        ${Break}
      ${EndIf}
      ${If} $R2 == '"'
        IntOp $R2 $R3 - 1
        StrCpy $R1 $R0 $R2 1
        ${Break}
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
  ${Else}
    StrCpy $R3 0
    ${Do}
      StrCpy $R2 $R0 1 $R3
      ${If} $R2 == ""
      ${OrIf} $R2 == " "
        StrCpy $R1 $R0 $R3
        ${Break}
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
  ${EndIf}
  Pop $R3
  Pop $R2
FunctionEnd

; Out: $R0 "1" when the Run value starts this copy's Veltrane.exe (paths compared without
; regard to letter case, as Windows does).
Function ${UN}RunValueNamesThisCopy
  Push $R1
  ReadRegStr $R0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  Call ${UN}RunValuePath
  ${If} $R1 != ""
  ${AndIf} $R1 == "$INSTDIR\Veltrane.exe"
    StrCpy $R0 1
  ${Else}
    StrCpy $R0 0
  ${EndIf}
  Pop $R1
FunctionEnd

Function ${UN}RemoveAutostart
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegValue HKCU "${APPROVED_KEY}" "${RUN_VALUE}"
FunctionEnd
!macroend

; Ends a running Велтрейн the way its tray menu's «Выход» does: WM_CLOSE posted to its window,
; after which it removes its frame file, stops its editor service and exits. Waits for the
; process itself, since its file stays in use until then. A copy that does not end in time
; gets the message to close it by hand (Retry/Cancel); Cancel, and a silent run, stop here
; with exit code 3 before anything has been changed.
!macro CLOSE_VELTRANE_FUNCTION UN
Function ${UN}CloseVeltrane
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $WasRunning 0
  StrCpy $ClosedExe ""
  again:
    FindWindow $0 "${WINDOW_CLASS}"
    StrCmp $0 0 done
    StrCpy $1 0
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1) i'
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}|${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i r1) p .r2'
    ${If} $2 == 0
      System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2'
    ${EndIf}
    Call ${UN}ProcessFile
    !if "${UN}" == "un."
      ; A copy started from another folder keeps running: nothing of it is removed here.
      ; (Paths compare without regard to letter case, as Windows does.)
      ${If} $4 != ""
      ${AndIf} $4 != "$INSTDIR\Veltrane.exe"
        ${If} $2 != 0
          System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
        Goto done
      ${EndIf}
    !endif
    StrCpy $WasRunning 1
    StrCpy $ClosedExe $4
    DetailPrint "$(Closing)"
    System::Call 'user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0) i'
    ${If} $2 != 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i ${CLOSE_WAIT_MS}) i .r3'
      System::Call 'kernel32::CloseHandle(p r2)'
      StrCmp $3 ${WAIT_OBJECT_0} again
    ${Else}
      ; No handle to wait on: watch the window instead.
      StrCpy $3 0
      ${Do}
        Sleep 100
        IntOp $3 $3 + 100
        FindWindow $0 "${WINDOW_CLASS}"
        StrCmp $0 0 again
      ${LoopUntil} $3 >= ${CLOSE_WAIT_MS}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseByHand)" /SD IDCANCEL IDRETRY again
    DetailPrint "$(StillRunning)"
    SetErrorLevel ${EXIT_STILL_RUNNING}
    Quit
  done:
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; In: $2 a process handle or 0. Out: $4 its program file, "" when it cannot be read.
Function ${UN}ProcessFile
  Push $5
  Push $6
  StrCpy $4 ""
  ${If} $2 != 0
    StrCpy $5 ${NSIS_MAX_STRLEN}
    System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r4, *i r5r5) i .r6'
    ${If} $6 == 0
      StrCpy $4 ""
    ${EndIf}
  ${EndIf}
  Pop $6
  Pop $5
FunctionEnd
!macroend

!insertmacro RUN_VALUE_PATH_FUNCTION ""
!insertmacro RUN_VALUE_PATH_FUNCTION "un."
!insertmacro CLOSE_VELTRANE_FUNCTION ""
!insertmacro CLOSE_VELTRANE_FUNCTION "un."

; ---------------------------------------------------------------------------- install

Function .onInit
  StrCpy $Autostart ""
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART=" $1
  ${IfNot} ${Errors}
    ${If} $1 == 1
      StrCpy $Autostart 1
    ${ElseIf} $1 == 0
      StrCpy $Autostart 0
    ${EndIf}
  ${EndIf}
FunctionEnd

; The box shows what the registry holds for the chosen folder, unless the player already chose.
Function AutostartPage
  !insertmacro MUI_HEADER_TEXT "$(AutostartTitle)" "$(AutostartSubtitle)"
  ${If} $Autostart == ""
    Call RunValueNamesThisCopy
    StrCpy $Autostart $R0
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "$(AutostartChoice)"
  Pop $AutostartBox
  ${If} $Autostart == 1
    ${NSD_Check} $AutostartBox
  ${EndIf}
  ${NSD_CreateLabel} 0 20u 100% 24u "$(AutostartNote)"
  Pop $0
  nsDialogs::Show
FunctionEnd

Function AutostartPageLeave
  ${NSD_GetState} $AutostartBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Autostart 1
  ${Else}
    StrCpy $Autostart 0
  ${EndIf}
FunctionEnd

; The same value the program's own switch writes; switching it on here is the player's
; choice, so an earlier «Отключить» in Task Manager is undone too. Switching off removes only
; a value that starts this copy.
Function ApplyAutostart
  ${If} $Autostart == 1
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\Veltrane.exe" ${AUTOSTART_ARGUMENT}'
    WriteRegBin HKCU "${APPROVED_KEY}" "${RUN_VALUE}" ${APPROVED_ENABLED}
  ${ElseIf} $Autostart == 0
    Call RunValueNamesThisCopy
    ${If} $R0 == 1
      Call RemoveAutostart
    ${EndIf}
  ${EndIf}
FunctionEnd

; In: $R1 a folder. Out: $R0 1 when it may take the program: it does not exist yet, or it
; holds a copy of Велтрейн (its program and uninstaller, or the folder the Apps entry names).
Function FolderIsFree
  Push $R2
  StrCpy $R0 0
  ${IfNot} ${FileExists} "$R1"
  ${AndIfNot} ${FileExists} "$R1\*.*"
    StrCpy $R0 1
  ${ElseIf} ${FileExists} "$R1\Veltrane.exe"
  ${AndIf} ${FileExists} "$R1\Uninstall.exe"
    StrCpy $R0 1
  ${Else}
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R2 != ""
    ${AndIf} $R2 == $R1
      StrCpy $R0 1
    ${EndIf}
  ${EndIf}
  Pop $R2
FunctionEnd

; Moves $INSTDIR to a folder of the program's own. Out: $R0 1 when there is one, 0 when the
; chosen folder and its Veltrane folder both hold other files.
Function ChooseOwnFolder
  Push $R1
  StrCpy $R1 $INSTDIR
  Call FolderIsFree
  ${If} $R0 != 1
    StrCpy $R1 "$INSTDIR\${PROGRAM_FOLDER}"
    Call FolderIsFree
    ${If} $R0 == 1
      StrCpy $INSTDIR $R1
    ${EndIf}
  ${EndIf}
  Pop $R1
FunctionEnd

Function DirectoryPageLeave
  Call ChooseOwnFolder
  ${If} $R0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderTaken)"
    Abort
  ${EndIf}
FunctionEnd

; A failed install (a file that could not be written) leaves no player without the crosshair:
; the copy it ended starts again, from what is in its place now.
Function .onInstFailed
  ${If} $WasRunning == 1
    ${If} $ClosedExe != ""
    ${AndIf} ${FileExists} "$ClosedExe"
      Exec '"$ClosedExe"'
    ${ElseIf} ${FileExists} "$INSTDIR\Veltrane.exe"
      Exec '"$INSTDIR\Veltrane.exe"'
    ${EndIf}
  ${EndIf}
FunctionEnd

Function FinishPageShow
  ; The installer already started the new version in place of the one it closed.
  ${If} $WasRunning == 1
    ${NSD_Uncheck} $mui.FinishPage.Run
  ${EndIf}
FunctionEnd

Section
  SetShellVarContext current
  ; Again for /D= and silent runs, which pass no page.
  Call ChooseOwnFolder
  ${If} $R0 != 1
    DetailPrint "$(FolderTakenSilent)"
    IfSilent +2
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderTaken)"
    SetErrorLevel ${EXIT_FOLDER_TAKEN}
    Quit
  ${EndIf}
  Call CloseVeltrane
  SetOutPath "$INSTDIR"
  ; A program file that cannot be replaced (another process holds it) stops the install: a
  ; silent run would otherwise skip it and report success over the old program.
  ClearErrors
  File "/oname=Veltrane.exe" "${EXE}"
  ${If} ${Errors}
    DetailPrint "$(NotReplaced)"
    Abort "$(NotReplaced)"
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\Veltrane.exe" "" "$INSTDIR\Veltrane.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Veltrane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; Only this program's two files: the folder may hold the player's own.
  ${GetSize} "$INSTDIR" "/M=Veltrane.exe /S=0K /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/M=Uninstall.exe /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call ApplyAutostart
  ${If} $WasRunning == 1
    Exec '"$INSTDIR\Veltrane.exe"'
  ${EndIf}
SectionEnd

; ---------------------------------------------------------------------------- uninstall

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseVeltrane
  Delete "$INSTDIR\Veltrane.exe"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only an empty folder goes: the player may have chosen one that holds other things.
  RMDir "$INSTDIR"

  Call un.RunValueNamesThisCopy
  ${If} $R0 == 1
    Call un.RemoveAutostart
  ${EndIf}
  ; The entry and the shortcut belong to the copy installed last; another copy keeps them.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $0 == "$INSTDIR"
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}

  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(DeleteData)" /SD IDNO IDNO keep
    RMDir /r "${DATA_DIR}"
  keep:
SectionEnd
