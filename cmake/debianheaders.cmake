# Header-only libraries from Debian's packages, for every build, the page's and the Windows
# program's too: each as an interface target. The cross builds see a library's headers
# through a folder of the build tree that holds nothing but them: the host's whole
# /usr/include would put its C library's headers before the toolchain's.
#   linesim_debianheaders(TARGET FOLDER PROBE): FOLDER of /usr/include, PROBE a header in it.
include_guard(GLOBAL)
function(linesim_debianheaders target folder probe)
  find_path(found ${probe} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
  if(NOT found)
    message(FATAL_ERROR "${probe} not found in /usr/include: bash scripts/setup.sh installs it")
  endif()
  set(headers ${CMAKE_BINARY_DIR}/debianheaders/${target})
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${found}/${folder} ${headers}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${headers})
endfunction()
