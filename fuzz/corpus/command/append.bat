@echo off
:a
echo %1 %2 >> out.txt
goto a
