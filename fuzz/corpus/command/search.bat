@echo off
rem Writes index.dat in this folder, one entry per line.
rem   SEARCH EXE  lists every program: each *.EXE file on the drive.
rem   SEARCH APP  lists every application: each APP.INF file in a folder
rem               under APPS (the folder is the application).
rem dir /b /s searches down from the current folder, so the search runs
rem from the top of the drive and comes back here afterwards.
if exist index.dat del index.dat
if "%1"=="EXE" goto programs
if "%1"=="exe" goto programs
if "%1"=="APP" goto applications
if "%1"=="app" goto applications
echo Usage: SEARCH EXE or SEARCH APP
goto end
:programs
cd ..
dir /b /s *.EXE > system\index.dat
cd system
goto end
:applications
cd ..
cd apps
dir /b /s APP.INF > ..\system\index.dat
cd ..
cd system
:end
