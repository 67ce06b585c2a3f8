@echo off
call apps\calc\calc.exe x
if errorlevel 1 echo one
start /MIN /WAIT "t" fuzz.bat
call fuzz app
exit
