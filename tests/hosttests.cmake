# What the builds for other hosts (the browser, Windows) share for their unit tests: GoogleTest
# built from Debian's sources, the test support with pictures written by our own PNG writer
# (these builds have no libpng), and the test files of a layer that need no PNG reader.
set(gtest_source /usr/src/googletest)
if(NOT EXISTS ${gtest_source}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${gtest_source} (apt-get install libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)

# The support library NAME, with the host's own PNG file code (PNGFILE).
function(linesim_hosttestsupport name pngfile)
  add_library(${name} STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/support/memorygraphics.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/programend.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/screenpicture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/storedpng.cpp
    ${pngfile})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC linesim_gfx gtest)
  target_compile_definitions(${name} PUBLIC LINESIM_PICTURE_DIR="${CMAKE_BINARY_DIR}/pictures")
endfunction()

# The .cpp files of tests/LAYER/ into OUT, without those that read PNG files back
# (readframe), as these builds have no PNG decoder.
function(linesim_hosttestsources layer out)
  file(GLOB candidates CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  set(sources)
  foreach(source ${candidates})
    file(READ ${source} text)
    if(NOT text MATCHES "readframe")
      list(APPEND sources ${source})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
