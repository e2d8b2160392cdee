# The tools that a cross build runs while it builds, made for the build machine from the
# same sources in a native build tree of their own (host/ in the build directory).
include(ExternalProject)
set(linesim_hostdir ${CMAKE_BINARY_DIR}/host)
set(LINESIM_HOST_FONTGEN ${linesim_hostdir}/linesim_fontgen)
set(LINESIM_HOST_MAKEICON ${linesim_hostdir}/packaging/linesim_makeicon)
ExternalProject_Add(linesim_hosttools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${linesim_hostdir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DLINESIM_TESTS=OFF -DLINESIM_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${linesim_hostdir} --target linesim_fontgen linesim_makeicon
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${LINESIM_HOST_FONTGEN} ${LINESIM_HOST_MAKEICON})
