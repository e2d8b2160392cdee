# Included from tests/CMakeLists.txt in the browser build (emcmake). Each test program is one
# .js file with its WebAssembly inside (node's fetch cannot load a .wasm beside it), run by
# node through CTest's emulator: ctest --test-dir build-web.
set(gtest_source /usr/src/googletest)
if(NOT EXISTS ${gtest_source}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${gtest_source} (apt-get install libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${gtest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Only the first word of the toolchain's emulator: today's node refuses the thread flag that
# may come with it.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 linesim_node)

# The shared helpers without the PNG pictures.
add_library(linesim_webtestsupport STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/memorygraphics.cpp)
target_include_directories(linesim_webtestsupport PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(linesim_webtestsupport PUBLIC linesim_gfx gtest)

# The .cpp files of tests/<layer>/ that need neither pictures nor a catchable process exit
# (WebAssembly here has no exception catching).
function(linesim_webtest layer)
  file(GLOB candidates CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  set(sources)
  foreach(source ${candidates})
    file(READ ${source} text)
    if(text MATCHES "screenpicture\\.h|programend\\.h")
      continue()
    endif()
    list(APPEND sources ${source})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${layer} ${sources})
  set_target_properties(test_${layer} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    CROSSCOMPILING_EMULATOR ${linesim_node})
  target_link_libraries(test_${layer} PRIVATE ${ARGN} linesim_webtestsupport gtest_main gmock)
  # The exit status must reach node: a failed test fails the run.
  target_link_options(test_${layer} PRIVATE -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  gtest_discover_tests(test_${layer} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 LABELS web)
endfunction()

linesim_webtest(model linesim_model)
linesim_webtest(gfx linesim_gfx)
linesim_webtest(screens linesim_screens)
