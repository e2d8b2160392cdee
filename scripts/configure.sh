# Sourced by the scripts. configure PRESET [CMAKE ARGUMENTS...] configures the preset's build
# tree (build/ for default, build-PRESET/ for the others). A tree that an older checkout made
# with make is removed first: CMake will not change a tree's generator, and the presets build
# with Ninja now.
configure() {
  local tree=build
  [ "$1" = default ] || tree="build-$1"
  if [ -f "$tree/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$tree/CMakeCache.txt"; then
    echo "$tree/ was made with another generator: building it again with Ninja"
    rm -rf "$tree"
  fi
  cmake --preset "$@" >/dev/null
}
