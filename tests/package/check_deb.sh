#!/usr/bin/env bash
# Checks the linesim .deb: its fields, its files and their modes, the menu entry, the
# AppStream metainfo, the icons, the man page, the copyright file and changelog, lintian's
# verdict and the program inside it; and the python3-linesim .deb beside it, with the Python
# module: its fields, files, lintian's verdict and the module in the system's Python.
#
#   check_deb.sh [--install] FILE.deb [PYTHON.deb]
#   check_deb.sh [--install] --build BUILDDIR   (packs BUILDDIR with cpack first)
#
# Without --install nothing outside a temporary directory is touched, and no root is needed.
# --install (root only, and only while no linesim package is installed) then installs the
# packages with apt-get, runs linesim from the PATH (the usage text, and under a private
# Xvfb the window, ended by Alt-X twice) and the module in /usr/bin/python3, removes the
# packages and checks that none of their files is left. Exits 0 when every check passed, 1
# when one failed, 77 when the tools for the checks are missing.
set -uo pipefail

install=0
deb=
pydeb=
build=
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=1 ;;
    --build) build="${2:?--build needs a directory}"; shift ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) if [ -z "$deb" ]; then deb="$1"; else pydeb="$1"; fi ;;
  esac
  shift
done

failures=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
note() { echo "note: $*"; }
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; return 1; fi
}

for tool in dpkg-deb dpkg gzip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/linesim-deb.XXXXXX")
xvfbpid=
cleanup() {
  [ -n "$xvfbpid" ] && kill "$xvfbpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "$build" ]; then
  # cpack computes the package's dependencies with dpkg-shlibdeps, from dpkg-dev.
  for tool in cpack dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
  fi
  built=("$work"/pack/linesim_*.deb)
  deb=${built[0]}
  # A build with the Python module packs it too.
  if grep -q 'CPACK_COMPONENTS_ALL "[^"]*python' "$build/CPackConfig.cmake"; then
    built=("$work"/pack/python3-linesim_*.deb)
    pydeb=${built[0]}
    [ -f "$pydeb" ] || { echo "FAIL: cpack made no python3-linesim package"; exit 1; }
  fi
fi
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "no .deb to check (give FILE.deb or --build BUILDDIR)" >&2
  exit 2
fi
deb=$(realpath "$deb")
echo "checking $deb ($(stat -c %s "$deb") bytes)"

# ----- Fields -----
field() { dpkg-deb --field "$deb" "$1"; }
arch=$(dpkg --print-architecture)
check "Package is linesim" test "$(field Package)" = linesim
check "Architecture is $arch" test "$(field Architecture)" = "$arch"
check "Section is education" test "$(field Section)" = education
check "Priority is optional" test "$(field Priority)" = optional
check "Maintainer has a name and an address" \
  grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' <<<"$(field Maintainer)"
version=$(field Version)
check "Version $version is a Debian version" grep -Eq '^[0-9][A-Za-z0-9.+~-]*$' <<<"$version"
depends=$(field Depends)
echo "      Depends: $depends"
# Computed from the binary by dpkg-shlibdeps: the libraries it links, with versions.
for lib in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16; do
  check "Depends names $lib with a version" grep -Eq "(^|, )${lib//+/\\+} \(>= [^)]+\)" <<<"$depends"
done
description=$(field Description)
check "Description has a summary line and a longer text" \
  test "$(wc -l <<<"$description")" -ge 2
check "Installed-Size is given" grep -Eq '^[0-9]+$' <<<"$(field Installed-Size)"

# ----- Files -----
appid=io.github.linesim.linesim
expected=(
  ./usr/bin/linesim
  ./usr/bin/linesim-batch
  ./usr/share/applications/$appid.desktop
  ./usr/share/doc/linesim/changelog.gz
  ./usr/share/doc/linesim/copyright
  ./usr/share/icons/hicolor/16x16/apps/linesim.png
  ./usr/share/icons/hicolor/32x32/apps/linesim.png
  ./usr/share/icons/hicolor/48x48/apps/linesim.png
  ./usr/share/icons/hicolor/64x64/apps/linesim.png
  ./usr/share/icons/hicolor/128x128/apps/linesim.png
  ./usr/share/man/man1/linesim.1.gz
  ./usr/share/man/man1/linesim-batch.1.gz
  ./usr/share/man/ru/man1/linesim.1.gz
  ./usr/share/man/ru/man1/linesim-batch.1.gz
  ./usr/share/metainfo/$appid.metainfo.xml
)
dpkg-deb --contents "$deb" >"$work/contents"
# "mode owner/group size date time path", files and links only.
awk '$1 !~ /^d/ {print $1, $2, $6}' "$work/contents" | sort -k3 >"$work/files"
check "the package holds exactly the expected files" \
  diff <(printf '%s\n' "${expected[@]}" | sort) <(awk '{print $3}' "$work/files")
check "every file belongs to root/root" \
  test -z "$(awk '$2 != "root/root"' "$work/files")"
check "the programs are mode 755, every other file 644" \
  test -z "$(awk '($3 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x") ||
                  ($3 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--")' "$work/files")"
check "no directory outside /usr" \
  test -z "$(awk '$1 ~ /^d/ && $6 != "./" && $6 !~ /^\.\/usr\//' "$work/contents")"
check "no directory is group or world writable" \
  test -z "$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' "$work/contents")"

root="$work/root"
dpkg-deb --extract "$deb" "$root"

# ----- The program -----
program="$root/usr/bin/linesim"
if command -v file >/dev/null; then
  check "the program is a stripped ELF executable" \
    grep -Eq '^ELF .*executable.*, stripped$' <<<"$(file -b "$program")"
else
  note "file is not installed: the binary's kind is not checked"
fi
usage=$'\nПpи запуске пpогpаммы допустим следующий паpаметp:\n   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;\n'
# Starts no graphics: usage text on standard output and status 0, on any machine.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" VGA </dev/null 2>"$work/usage.err"; echo "status $?")
check "linesim VGA prints the usage text and ends with status 0" \
  test "$out" = "${usage}status 0"
batch="$root/usr/bin/linesim-batch"
if command -v file >/dev/null; then
  check "linesim-batch is a stripped ELF executable" \
    grep -Eq '^ELF .*executable.*, stripped$' <<<"$(file -b "$batch")"
fi
# Seed 12345's first experiment: the averages that the window shows for it, as it shows them.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$batch" --seed 12345 --format csv </dev/null 2>"$work/batch.err" |
      grep '^12345,1,shown,'; echo "status ${PIPESTATUS[0]}")
check "linesim-batch --seed 12345 prints the averages of seed 12345" \
  test "$out" = $'12345,1,shown,,4.0,7.5,0.8,91.7,49.2,94.6,99.2\r\nstatus 0'

# ----- Menu entry -----
desktop="$root/usr/share/applications/$appid.desktop"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate passes the menu entry without a remark" \
    test -z "$(desktop-file-validate "$desktop" 2>&1)"
else
  note "desktop-file-validate (package desktop-file-utils) is not installed: the entry is not validated"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
check "the entry starts linesim from the PATH" test "$(entry Exec)" = linesim
check "the entry's icon is the package's icon" test "$(entry Icon)" = linesim
check "the entry does not ask for a terminal" test "$(entry Terminal)" = false
# Its words of ours in English and in Russian, for a desktop in either language.
for key in GenericName Comment Keywords; do
  check "the entry's $key is in English and in Russian" \
    test -n "$(entry "$key")" -a -n "$(entry "$key\\[ru\\]")" -a "$(entry "$key")" != "$(entry "$key\\[ru\\]")"
done

# ----- AppStream metainfo -----
metainfo="$root/usr/share/metainfo/$appid.metainfo.xml"
tag() { sed -n "s|^ *<$1[^>]*>\(.*\)</$1>\$|\1|p" "$metainfo"; }
check "the metainfo's id is $appid" test "$(tag id)" = "$appid"
check "the metainfo's summary is in Russian too" grep -q '<summary xml:lang="ru">' "$metainfo"
check "the metainfo's description is in Russian too" grep -q '<p xml:lang="ru">' "$metainfo"
check "the metainfo launches the desktop entry by its file name" \
  test "$(tag launchable)" = "$appid.desktop"
check "the project licence is MIT" test "$(tag project_license)" = MIT
check "the latest release in the metainfo is the package's version" \
  test "$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)" = "$version"
if command -v appstreamcli >/dev/null; then
  # Errors and warnings fail validation, infos do not; either way the report is shown.
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1
  status=$?
  sed 's/^/      /' "$work/appstream.txt"
  check "appstreamcli validate passes the metainfo without an error or a warning" \
    test $status -eq 0 -a -z "$(grep -E '^ *[EW]: ' "$work/appstream.txt")"
  # The tree as installed: the launchable entry must be there under its id.
  appstreamcli validate-tree --no-net "$root" >"$work/appstream-tree.txt" 2>&1
  status=$?
  sed 's/^/      /' "$work/appstream-tree.txt"
  check "appstreamcli validate-tree passes the installed files without an error or a warning" \
    test $status -eq 0 -a -z "$(grep -E '^ *[EW]: ' "$work/appstream-tree.txt")"
else
  fail "appstreamcli (package appstream) is not installed: the metainfo is not validated"
fi

# ----- Icons -----
for n in 16 32 48 64 128; do
  png="$root/usr/share/icons/hicolor/${n}x${n}/apps/linesim.png"
  # The PNG signature, then the IHDR chunk with width and height as 32-bit big-endian.
  head=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$n" "$n")
  check "the ${n}x${n} icon is a PNG of $n x $n pixels" test "$head" = "$want"
done
check "the icons differ from one size to the next" \
  test "$(md5sum "$root"/usr/share/icons/hicolor/*/apps/linesim.png | awk '{print $1}' | sort -u | wc -l)" -eq 5

# ----- Man pages -----
checkmanpage() {  # checkmanpage [ru/]PAGE SECTION...
  local page=$1 manpage="$root/usr/share/man/${1%/*}/man1/${1#*/}.1.gz"
  [ "${page%/*}" = "$page" ] && manpage="$root/usr/share/man/man1/$page.1.gz"
  shift
  if [ ! -f "$manpage" ]; then
    fail "the package has a man page for $page"
    return
  fi
  check "the man page of $page is a sound gzip file" gzip -t "$manpage" || return
  # gzip's flags and time bytes: no file name, no time, so every build gives the same file.
  check "the man page of $page is compressed with no name or time in it" \
    test "$(od -An -tx1 -j3 -N5 "$manpage" | tr -d ' \n')" = 0000000000
  if ! command -v man >/dev/null; then
    note "man is not installed: the page is not formatted"
    return
  fi
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$manpage" >"$work/man.txt" 2>"$work/man.err"
  check "man formats the page of $page without a warning" test ! -s "$work/man.err"
  local section
  for section in "$@"; do
    check "the man page of $page has $section" grep -q "^$section\$" "$work/man.txt"
  done
}
checkmanpage linesim NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS"
checkmanpage linesim-batch NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES
# The Russian pages, where man looks for a Russian locale.
checkmanpage ru/linesim ИМЯ СИНТАКСИС ОПИСАНИЕ ПАРАМЕТРЫ КЛАВИШИ "КОД ВОЗВРАТА" ОКРУЖЕНИЕ
checkmanpage ru/linesim-batch ИМЯ СИНТАКСИС ОПИСАНИЕ ПАРАМЕТРЫ МЕРЫ ОКРУЖЕНИЕ "КОД ВОЗВРАТА" ПРИМЕРЫ

# ----- Copyright and changelog -----
copyright="$root/usr/share/doc/linesim/copyright"
check "the copyright file is machine-readable (DEP-5)" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
# Each Files paragraph with its licence, as "FILES => LICENCE" lines.
paragraphs=$(awk '/^Files:/ {f = substr($0, 8)} /^License:/ && f != "" {print f " => " substr($0, 10); f = ""}' "$copyright")
echo "$paragraphs" | sed 's/^/      /'
check "linesim's own code is under the MIT (Expat) licence" grep -qx '\* => Expat' <<<"$paragraphs"
check "the Hershey font data keep their own licence" \
  grep -qx 'assets/fonts/timesr.jhf assets/fonts/cyrillic.jhf => hershey-license' <<<"$paragraphs"
check "the 8 x 8 console font is public domain, as its Debian package states" \
  grep -qx 'assets/fonts/866_8x8.psf => public-domain' <<<"$paragraphs"
check "every licence named has its text in the file" \
  test -z "$(for l in Expat hershey-license; do grep -qx "License: $l" "$copyright" || echo "$l"; done)"
check "the Hershey acknowledgements are distributed with the font data" \
  grep -q 'originally created by Dr\.' "$copyright"
check "the MIT licence text is there" grep -q 'Permission is hereby granted, free of charge' "$copyright"

changelog="$root/usr/share/doc/linesim/changelog.gz"
if check "the changelog is a sound gzip file" gzip -t "$changelog"; then
  check "the changelog is compressed with no name or time in it" \
    test "$(od -An -tx1 -j3 -N5 "$changelog" | tr -d ' \n')" = 0000000000
  if command -v dpkg-parsechangelog >/dev/null; then
    gzip -dc "$changelog" >"$work/changelog"
    check "the changelog's latest entry is the package's version" \
      test "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version"
    check "the changelog's latest entry is by the package's maintainer" \
      test "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$(field Maintainer)"
  else
    note "dpkg-parsechangelog (package dpkg-dev) is not installed: the changelog is not read"
  fi
fi

# ----- lintian -----
if command -v lintian >/dev/null; then
  # Info tags are shown but pass; an error or a warning fails.
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>"$work/lintian.err"
  status=$?
  grep -v 'running with root privileges' "$work/lintian.err" >>"$work/lintian.txt"
  sed 's/^/      /' "$work/lintian.txt"
  check "lintian reports no error and no warning" \
    test $status -eq 0 -a -z "$(grep -E '^[EW]: ' "$work/lintian.txt")"
else
  fail "lintian is not installed: the package is not checked against Debian's policy"
fi

# ----- python3-linesim -----
# The system's Python, as Debian's python3-* packages serve it (another may come first on
# the PATH), and the file name its extension modules have.
python=/usr/bin/python3
pyroot="$work/pyroot"
table=$("$batch" --seed 12345 </dev/null 2>/dev/null | sed -n '/^seed 12345, experiment 1$/,$p')
check_python_package() {
  echo "checking $pydeb ($(stat -c %s "$pydeb") bytes)"
  pyfield() { dpkg-deb --field "$pydeb" "$1"; }
  check "Package is python3-linesim" test "$(pyfield Package)" = python3-linesim
  check "its Architecture is $arch" test "$(pyfield Architecture)" = "$arch"
  check "its Section is python" test "$(pyfield Section)" = python
  check "its Source is linesim" test "$(pyfield Source)" = linesim
  check "its Version is linesim's" test "$(pyfield Version)" = "$version"
  check "its Maintainer is linesim's" test "$(pyfield Maintainer)" = "$(field Maintainer)"
  local pydepends pyversion suffix
  pydepends=$(pyfield Depends)
  echo "      Depends: $pydepends"
  pyversion=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  check "it depends on python3 $pyversion, the version its module is built for" \
    grep -Eq "(^|, )python3 \(>= $pyversion~\), python3 \(<< " <<<"$pydepends"
  check "it depends on python3-numpy" grep -Eq '(^|, )python3-numpy(,|$)' <<<"$pydepends"
  for lib in libc6 libstdc++6; do
    check "it depends on $lib with a version" grep -Eq "(^|, )${lib//+/\\+} \(>= [^)]+\)" <<<"$pydepends"
  done
  check "its Description has a summary line and a longer text" \
    test "$(pyfield Description | wc -l)" -ge 2
  suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
  local module=./usr/lib/python3/dist-packages/linesim
  local pyexpected=(
    $module/__init__.py
    $module/_linesim$suffix
    ./usr/share/doc/python3-linesim/changelog.gz
    ./usr/share/doc/python3-linesim/copyright
  )
  dpkg-deb --contents "$pydeb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort -k3 >"$work/pyfiles"
  check "python3-linesim holds exactly the expected files" \
    diff <(printf '%s\n' "${pyexpected[@]}" | sort) <(awk '{print $3}' "$work/pyfiles")
  check "each of them belongs to root/root and is mode 644" \
    test -z "$(awk '$2 != "root/root" || $1 != "-rw-r--r--"' "$work/pyfiles")"
  dpkg-deb --control "$pydeb" "$work/pycontrol"
  check "its maintainer scripts make and remove the byte code (py3compile, py3clean)" \
    grep -q 'py3compile -p python3-linesim' "$work/pycontrol/postinst"
  grep -q 'py3clean -p python3-linesim' "$work/pycontrol/prerm" || fail "prerm runs py3clean"
  dpkg-deb --extract "$pydeb" "$pyroot"
  if command -v file >/dev/null; then
    check "the module is a stripped ELF shared object" \
      grep -Eq '^ELF .*shared object.*, stripped$' <<<"$(file -b "$pyroot/$module/_linesim$suffix")"
  fi
  local out
  out=$(cd "$work" && env -u PYTHONPATH PYTHONPATH="$pyroot/usr/lib/python3/dist-packages" \
        PYTHONDONTWRITEBYTECODE=1 "$python" -c 'import linesim; print(linesim.experiment(seed=12345))' 2>&1)
  check "$python imports the packaged module; seed 12345 prints linesim-batch's table" \
    test "$out" = "$table"
  if command -v lintian >/dev/null; then
    lintian --display-info --fail-on error,warning "$pydeb" >"$work/pylintian.txt" 2>"$work/pylintian.err"
    local status=$?
    grep -v 'running with root privileges' "$work/pylintian.err" >>"$work/pylintian.txt"
    sed 's/^/      /' "$work/pylintian.txt"
    check "lintian reports no error and no warning for python3-linesim" \
      test $status -eq 0 -a -z "$(grep -E '^[EW]: ' "$work/pylintian.txt")"
  fi
}
if [ -n "$pydeb" ]; then
  pydeb=$(realpath "$pydeb")
  check_python_package
else
  note "no python3-linesim package given: the Python module is not checked"
fi

# ----- Installed on this machine -----
run_installed() {
  if [ "$(id -u)" -ne 0 ]; then
    fail "--install needs root"
    return
  fi
  local names=(linesim) name
  [ -n "$pydeb" ] && names+=(python3-linesim)
  for name in "${names[@]}"; do
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      fail "a $name package is installed already; remove it first (dpkg -r $name)"
      return
    fi
  done
  local debs=("$deb")
  [ -n "$pydeb" ] && debs+=("$pydeb")
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${debs[@]}" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log"
    fail "apt-get install ${debs[*]}"
    return
  fi
  pass "apt-get install ${debs[*]}"
  dpkg -L linesim >"$work/listing"
  echo "      dpkg -L linesim:"
  sed 's/^/        /' "$work/listing"
  local missing=0 path
  for path in "${expected[@]}"; do
    grep -qx "${path#.}" "$work/listing" && [ -f "${path#.}" ] || missing=1
  done
  check "dpkg -L lists every file of the package, and each is on disk" test $missing -eq 0
  check "linesim on the PATH is /usr/bin/linesim" test "$(command -v linesim)" = /usr/bin/linesim
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY linesim VGA </dev/null 2>/dev/null; echo "status $?")
  check "linesim VGA from the PATH prints the usage text, status 0" test "$out" = "${usage}status 0"

  if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    run_window
  else
    note "Xvfb or xdotool is not installed: the window is not tried"
  fi

  local moduledir=/usr/lib/python3/dist-packages/linesim
  if [ -n "$pydeb" ]; then
    dpkg -L python3-linesim >>"$work/listing"
    # From a folder with no linesim in it, with nothing added to Python's path.
    out=$(cd / && env -u PYTHONPATH "$python" -c \
          'import linesim; print(linesim.__file__); print(linesim.experiment(seed=12345))' 2>&1)
    check "$python imports linesim from $moduledir" test "$(head -n 1 <<<"$out")" = "$moduledir/__init__.py"
    check "the installed module prints linesim-batch's table for seed 12345" \
      test "$(tail -n +2 <<<"$out")" = "$table"
    check "py3compile made the module's byte code on installation" \
      test -n "$(ls "$moduledir"/__pycache__/__init__.*.pyc 2>/dev/null)"
  fi

  if ! DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "${names[@]}" >"$work/remove.log" 2>&1; then
    cat "$work/remove.log"
    fail "apt-get remove ${names[*]}"
    return
  fi
  pass "apt-get remove ${names[*]}"
  for name in "${names[@]}"; do
    check "dpkg knows $name no longer" \
      test -z "$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep ' installed$')"
  done
  local left=()
  while IFS= read -r path; do
    # Shared directories such as /usr/share may stay; the package's own files may not.
    if [ -e "$path" ] && [ ! -d "$path" ]; then left+=("$path"); fi
  done <"$work/listing"
  for path in /usr/share/applications/$appid.desktop /usr/share/doc/linesim \
              /usr/share/doc/python3-linesim "$moduledir"; do
    [ -e "$path" ] && left+=("$path")
  done
  check "no file of the package is left after removal" test ${#left[@]} -eq 0
  [ ${#left[@]} -gt 0 ] && printf '        left: %s\n' "${left[@]}"
}

# Starts the installed program in a private X server, waits for its window, types Alt-X to
# end the title and Alt-X again to end the program, and expects status 0.
run_window() {
  local display n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfbpid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

  env -u WAYLAND_DISPLAY DISPLAY="$display" XDG_RUNTIME_DIR="$work" linesim \
    >"$work/window.out" 2>"$work/window.err" </dev/null &
  local pid=$! window=
  for _ in $(seq 100); do
    window=$(DISPLAY="$display" xdotool search --onlyvisible --classname '^linesim$' 2>/dev/null |
             head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  check "linesim opens a window of class linesim (the entry's StartupWMClass)" test -n "$window"
  if [ -n "$window" ]; then
    DISPLAY="$display" xdotool windowfocus --sync "$window"
    sleep 1
    DISPLAY="$display" xdotool key alt+x
    sleep 1
    # The first key only ends the title.
    check "after the first Alt-X the program still runs" kill -0 "$pid"
    DISPLAY="$display" xdotool key alt+x
  fi
  local status=timeout
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; break; fi
    sleep 0.1
  done
  if [ "$status" = timeout ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  check "Alt-X twice ends the windowed program with status 0 (status: $status)" \
    test "$status" = 0
  kill "$xvfbpid" 2>/dev/null
  wait "$xvfbpid" 2>/dev/null
  xvfbpid=
}

[ $install -eq 1 ] && run_installed

if [ $failures -eq 0 ]; then
  echo "all checks passed"
  exit 0
fi
echo "$failures check(s) failed"
exit 1
