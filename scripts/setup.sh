#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, when any is missing:
#   bash scripts/setup.sh run       building and starting the desktop program (scripts/run.sh)
#   bash scripts/setup.sh web       building and serving the web page (scripts/web.sh)
#   bash scripts/setup.sh windows   the Windows program, its installer and Wine (scripts/windows.sh)
#   bash scripts/setup.sh python    building the Python module and installing it with pip
#   bash scripts/setup.sh test      everything the whole test suite needs (scripts/test.sh; the default)
# As root it installs them with apt-get; as another user it prints the same commands with sudo
# and fails.
set -euo pipefail
purpose="${1:-test}"

# The compiler and the build tools; SDL and libpng for the window and its pictures;
# Boost.Math's headers for the Student-t quantile and {fmt}'s for the shortest digits of a
# number (every build, the page's and Windows' too).
run=(cmake g++ ninja-build pkg-config libsdl2-dev libpng-dev libboost-math-dev libfmt-dev)
# Debian's Emscripten brings its own node and Python, which serves the page; the page's
# icons are painted by a native build of the icon painter, hence the desktop set; its chart
# library comes from the npm registry, through npm (added below where there is none).
web=("${run[@]}" emscripten python3)
# The cross compiler, the installer maker and Wine; the build tools that run while it builds
# (the font generator, the icon painter) are a native build of the same sources, hence the
# desktop set. The build's own tests are configured too: GoogleTest's sources, the JSON
# parser, and for --test the X server and tools that the program's end-to-end cases drive.
windows=("${run[@]}" g++-mingw-w64-x86-64-posix nsis wine64 wine python3
         googletest nlohmann-json3-dev xvfb xdotool x11-apps)
# The Python module: pybind11 and the system's Python with its headers, NumPy for the
# results, Boost.Math's and {fmt}'s headers for the report layer, and what pip builds and installs with,
# offline, into a venv.
python=(cmake g++ make python3 python3-dev python3-venv python3-pip python3-setuptools
        python3-wheel pybind11-dev python3-pybind11 python3-numpy libboost-math-dev libfmt-dev)
# The whole suite: the above, the unit test and benchmark libraries, the JSON parser the
# tests read documents with, the fuzzers' clang, the package checks, the browsers for the
# page's tests, and for the module's tests pytest, pandas, the notebook's Matplotlib and
# kernel, and SimPy for the benchmark's reference model.
test=("${run[@]}" "${web[@]}" "${windows[@]}" "${python[@]}"
      python3-pytest python3-pandas python3-matplotlib python3-nbclient python3-nbformat
      python3-ipykernel python3-simpy
      libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
      python3 xvfb xdotool x11-apps faketime
      dpkg-dev desktop-file-utils file
      clang-14 libclang-rt-14-dev
      chromium firefox-esr
      lintian appstream)

case "$purpose" in
  run) packages=("${run[@]}") ;;
  web)
    packages=("${web[@]}")
    command -v npm >/dev/null || packages+=(npm)
    ;;
  windows) packages=("${windows[@]}") ;;
  python) packages=("${python[@]}") ;;
  test)
    packages=("${test[@]}")
    # The browser tests run under node with npm, and the page's build takes its chart
    # library with npm; a machine without them gets Debian's.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *) echo "usage: bash scripts/setup.sh [run|web|windows|python|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # Each once, though several sets name it.
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

update=(apt-get update -q)
install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "linesim ($purpose) needs these Debian packages; install them with:" >&2
  echo "  sudo ${update[*]} && sudo ${install[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${update[@]}"
"${install[@]}"
