#!/usr/bin/env bash
# The window's size as the system's DPI sets it, at 96 and at 144 dpi: the WindowSize case
# of test_win32 in a Wine prefix of its own, whose DPI it sets, on a desktop of 1920 x 1000
# (tests/windows/wintests.cmake), where scale 2 fits at both with the frame as it measures
# there but not with room kept for a frame of any size.
#   dpi_test.sh WINE.sh test_win32.exe
set -euo pipefail
wine=$1 test=$2
for dpi in 96 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  LINESIM_DPI=$dpi "$wine" "$test" --gtest_brief=1 --gtest_filter='WindowSize.*'
done
