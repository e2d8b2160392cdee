#!/usr/bin/env bash
# Runs a Windows program under Wine in the test prefix: LINESIM_WINEPREFIX, else the one
# beside this build (build-win/wineprefix). Made on first use, with no Mono or Gecko to
# offer, no menu entries made on the host, and windows that need no window manager.
# LINESIM_WINE_LOCALE=ru_RU.UTF-8 gives the program that locale, which Wine makes the user's
# language, as LC_ALL: set for Wine alone, so that this shell need not have it installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${LINESIM_WINEPREFIX:-$here/../../build-win/wineprefix}
export WINEPREFIX=$(mkdir -p "$prefix" && cd "$prefix" && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=$(command -v wine || echo /usr/lib/wine/wine64)
if [ ! -f "$WINEPREFIX/.linesim-ready" ]; then
  # Several tests may start at once: one makes the prefix, the others wait for it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.linesim-ready" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    # Without a window manager each window would otherwise wait for one on closing.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # Wine links the profile's folders (Pictures, Documents...) to the home folder: made
    # folders of the prefix's own, what a test saves there stays in the build.
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
    done
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
    "$wineserver" -w
    touch "$WINEPREFIX/.linesim-ready"
  fi
  exec 9>&-
fi
if [ -n "${LINESIM_WINE_LOCALE:-}" ]; then
  exec env LC_ALL="$LINESIM_WINE_LOCALE" "$wine" "$@"
fi
exec "$wine" "$@"
