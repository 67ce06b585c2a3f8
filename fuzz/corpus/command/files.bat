dir /b /s *.* > list.txt
type list.txt
ren list.txt l.dat
del *.dat
if exist readme.txt echo yes > a > b
if not "%1"=="exe" goto end
cd apps
dir *a*?*.inf
cd ..
:end
