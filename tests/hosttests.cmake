# What the builds for other hosts (the browser, Windows) share for their unit tests: GoogleTest
# built from Debian's sources, the test support with pictures written by our own PNG writer
# (these builds have no libpng), and the test files of a layer but those that read PNGs.
set(gtest_source /usr/src/googletest)
if(NOT EXISTS ${gtest_source}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${gtest_source} (apt-get install libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)

# The support library NAME, with the host's own PNG file code (PNGFILE), the program run in
# the test's process included.
function(linesim_hosttestsupport name pngfile)
  add_library(${name} STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/support/frame.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/memorygraphics.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/programend.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/programrun.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/screenpicture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/storedpng.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/textink.cpp
    ${pngfile})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC linesim_operations linesim_gfx gtest)
  target_compile_definitions(${name} PUBLIC LINESIM_PICTURE_DIR="${CMAKE_BINARY_DIR}/pictures")
endfunction()

# Test files these builds leave out, by name: they read PNG files back, and these builds
# have no PNG decoder.
set(linesim_hosttest_skipped
  gfx/pictures_test.cpp)

# The .cpp files of tests/LAYER/ into OUT, but for those named above.
function(linesim_hosttestsources layer out)
  file(GLOB candidates CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  set(sources)
  foreach(source ${candidates})
    if(NOT source IN_LIST linesim_hosttest_skipped)
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
