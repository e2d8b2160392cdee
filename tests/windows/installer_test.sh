#!/usr/bin/env bash
# The installer under Wine, in a prefix of its own: a silent install for the current user
# and one for all users each put linesim.exe, linesim.com, linesim-batch.exe, its uninstaller,
# the Start-menu entry and the uninstall entry (with the installed size) in place; the
# installed program starts, directly and through linesim.com from cmd; the silent uninstall
# removes them all and leaves no folder behind; the uninstaller describes itself as the
# uninstaller. Then the installer's pages in the system's language.
#   installer_test.sh SETUP.exe WINE.sh PREFIX versioninfo.exe
set -euo pipefail
setup=$1 wine=$2 versioninfo=$4
export LINESIM_WINEPREFIX=$3
rm -rf "$LINESIM_WINEPREFIX"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$wine" "$@"; }
drive=$LINESIM_WINEPREFIX/drive_c
uninstkey='Software\Microsoft\Windows\CurrentVersion\Uninstall\linesim'
run cmd /c exit 0 >/dev/null 2>&1  # makes the prefix
winpath() { run winepath -u "$1" 2>/dev/null | tr -d '\r'; }

for mode in CurrentUser AllUsers; do
  [ "$mode" = CurrentUser ] && hive=HKCU || hive=HKLM
  echo "== /S /$mode"
  run "$(run winepath -w "$setup" 2>/dev/null | tr -d '\r')" /S /$mode
  lnk=$(find "$drive" -name linesim.lnk -print -quit)
  [ -n "$lnk" ] || fail "no Start-menu entry after the install"
  exe=$(find "$drive" -path '*/linesim/linesim.exe' -print -quit)
  [ -n "$exe" ] || fail "no linesim.exe after the install"
  dir=$(dirname "$exe")
  echo "installed in ${dir#$drive/}, Start menu: ${lnk#$drive/}"
  # The shortcut starts the program in the Pictures folder: the user's own, or for all users
  # the shared one, from which the program saves in each user's own (tests/windows/win32).
  workdir=$(strings -el "$lnk" | grep -iE '^C:\\users\\[^\\]+\\Pictures$' || true)
  owner=$(cut -d'\' -f3 <<<"$workdir" | tr 'A-Z' 'a-z')
  case "$mode:$owner" in
    CurrentUser:public | *:) fail "the shortcut starts in '$workdir'" ;;
    CurrentUser:* | AllUsers:public) ;;
    *) fail "the shortcut for all users starts in '$workdir'" ;;
  esac
  echo "shortcut's working folder: $workdir"
  case "$mode:$dir" in
    CurrentUser:*/users/*) ;;
    AllUsers:*"/Program Files/linesim") ;;
    *) fail "$mode installed in $dir" ;;
  esac
  for f in linesim.com linesim-batch.exe LICENSE.txt NOTICE.txt uninstall.exe; do
    [ -f "$dir/$f" ] || fail "no $f"
  done
  grep -q $'\r$' "$dir/LICENSE.txt" || fail "LICENSE.txt has no CRLF line ends"
  # What Windows' properties and the task manager show of the uninstaller.
  about=$(run "$versioninfo" "$(run winepath -w "$dir/uninstall.exe" 2>/dev/null | tr -d '\r')" 2>/dev/null | tr -d '\r')
  grep -q ': FileDescription=linesim uninstaller$' <<<"$about" && grep -q ': icons=1$' <<<"$about" ||
    fail "the uninstaller's properties: $about"
  run reg query "$hive\\$uninstkey" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry in $hive"
  # The size the entry gives, in KiB, is what the folder holds.
  size=$(run reg query "$hive\\$uninstkey" /v EstimatedSize 2>/dev/null | tr -d '\r' |
         awk '$1 == "EstimatedSize" {print $3}')
  [ -n "$size" ] || fail "no EstimatedSize in the uninstall entry"
  kib=$(( ($(cat "$dir"/* | wc -c) + 1023) / 1024 ))
  [ $((size)) -ge $((kib - 8)) ] && [ $((size)) -le $((kib + 8)) ] ||
    fail "EstimatedSize is $((size)) KiB, the folder holds $kib KiB"
  echo "uninstall entry: EstimatedSize $((size)) KiB"
  # The installed program runs: an unknown argument gives its usage text, status 0.
  usage=$(run "$exe" VGA) || fail "the installed program ended with status $?"
  grep -q 'VGA 16' <<<"$usage" || fail "the installed program printed: $usage"
  # From cmd, as `linesim`: linesim.com comes first, and its status is the program's.
  # (cmd's own status is the last ERRORLEVEL: echo leaves it as it is.)
  got=$(cd "$dir" && LINESIM_SEED=x run cmd /c "linesim 16 & echo status %ERRORLEVEL%" 2>&1 | tr -d '\r') || true
  grep -q '^linesim: LINESIM_SEED="x" is not a seed' <<<"$got" && grep -q '^status 2$' <<<"$got" ||
    fail "linesim from cmd gave: $got"
  # The uninstaller runs from a copy of itself in the temporary folder and returns at once.
  run "$(run winepath -w "$dir/uninstall.exe" 2>/dev/null | tr -d '\r')" /S /$mode
  for _ in $(seq 100); do [ -e "$dir" ] || break; sleep 0.2; done
  [ ! -e "$dir" ] || fail "the install folder is left: $(ls -A "$dir")"
  [ ! -e "$lnk" ] || fail "the Start-menu entry is left"
  ! run reg query "$hive\\$uninstkey" >/dev/null 2>&1 || fail "the uninstall entry is left"
  ! run reg query "$hive\\Software\\linesim" >/dev/null 2>&1 || fail "the program's key is left"
  echo "uninstalled: nothing left"
done
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# Its pages speak the system's language, Russian or else English: its window's title says
# which. (Run in an X server of its own: tests/windows/withx.sh.)
for want in 'ru_RU.UTF-8=Установка linesim ' 'en_US.UTF-8=linesim .* Setup' 'de_DE.UTF-8=linesim .* Setup'; do
  lang=${want%%=*} pattern=${want#*=}
  LANG=$lang LC_ALL=$lang run "$(run winepath -w "$setup" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1 &
  pid=$!
  name=
  for _ in $(seq 150); do
    name=$(xdotool search --onlyvisible --name 'linesim' getwindowname 2>/dev/null | head -1 || true)
    [ -n "$name" ] && break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  WINEPREFIX=$LINESIM_WINEPREFIX "$wineserver" -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  grep -qE "^$pattern" <<<"$name" || fail "with $lang the installer's window is '$name'"
  echo "with $lang: $name"
done

WINEPREFIX=$LINESIM_WINEPREFIX "$wineserver" -k 2>/dev/null || true
rm -rf "$LINESIM_WINEPREFIX"
echo "installer: all passed"
