#!/usr/bin/env bash
# Checks the Windows program as it is shipped: RQUpdater.exe imports only
# DLLs that every Windows has (the C and C++ runtimes are linked in), and the
# release zip holds the program and its README.
#
#   tests/wine/check-program-file.sh MINGW_BUILD
set -euo pipefail

mingw=$(realpath "${1:?usage: check-program-file.sh MINGW_BUILD}")
program=$mingw/bin/RQUpdater.exe
system_dlls="kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll advapi32.dll shell32.dll"

status=0
while read -r dll; do
  lower=$(echo "$dll" | tr 'A-Z' 'a-z')
  case " $system_dlls " in
    *" $lower "*) ;;
    *) echo "RQUpdater.exe needs $dll, which Windows does not bring"; status=1 ;;
  esac
done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')

(cd "$mingw" && cpack --config CPackConfig.cmake >/dev/null)
zip=$(ls "$mingw"/package/RQUpdater-*-win64.zip)
listing=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
name=$(basename "$zip" .zip)
if [ "$listing" != "$name/README.txt $name/RQUpdater.exe " ]; then
  echo "$(basename "$zip") holds: $listing"
  status=1
fi

[ "$status" = 0 ] && echo "RQUpdater.exe: system DLLs only; $(basename "$zip"): program and README"
exit $status
