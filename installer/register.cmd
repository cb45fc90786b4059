@echo off
rem Registers the builds of Pallwick.dll in this folder, each with the regsvr32 of its own bitness:
rem on 64-bit Windows x64\Pallwick.dll (for 64-bit hosts) and x86\Pallwick.dll (for 32-bit hosts), on
rem 32-bit Windows x86\Pallwick.dll alone. "register.cmd /u", which unregister.cmd runs, unregisters.
rem Registration writes to the machine's part of the registry: run it from an elevated prompt.
setlocal
set "here=%~dp0"
set "switch="
set "done=registered"
if /i "%~1"=="/u" (
  set "switch=/u"
  set "done=unregistered"
)

rem Only an elevated prompt may list the sessions (or, where the server service is off, the filters).
net session >nul 2>&1
if errorlevel 1 fltmc >nul 2>&1
if errorlevel 1 (
  echo Pallwick: this needs administrator rights. Open a command prompt with "Run as administrator"
  echo and run %~nx0 there again. Nothing was changed.
  exit /b 5
)

rem A 32-bit prompt on 64-bit Windows reaches the 64-bit System32 as Sysnative.
set "native=%SystemRoot%\System32"
if defined PROCESSOR_ARCHITEW6432 set "native=%SystemRoot%\Sysnative"
if not exist "%SystemRoot%\SysWOW64\regsvr32.exe" goto windows32
call :regsvr32 "%native%\regsvr32.exe" x64
if errorlevel 1 exit /b 1
call :regsvr32 "%SystemRoot%\SysWOW64\regsvr32.exe" x86
exit /b

:windows32
call :regsvr32 "%native%\regsvr32.exe" x86
exit /b

:regsvr32
"%~1" /s %switch% "%here%%~2\Pallwick.dll"
if errorlevel 1 (
  echo Pallwick: %~2\Pallwick.dll could not be %done% by %~1 ^(exit code %errorlevel%^).
  exit /b 1
)
echo Pallwick: %~2\Pallwick.dll %done% by %~1
exit /b 0
