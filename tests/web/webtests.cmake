# Included from tests/CMakeLists.txt in the browser build (emcmake). Each test program is one
# .js file with its WebAssembly inside (node's fetch cannot load a .wasm beside it), run by
# node through CTest's emulator: ctest --test-dir build-web-tests.
#
# What runs under node: every .cpp of tests/messages/, tests/model/, tests/platform/, tests/gfx/,
# tests/screens/ and tests/control/, the screen pictures and the caught process exits
# included, except the files that read PNG files back, as this build has no PNG decoder
# (libpng would be a downloaded port): tests/gfx/pictures_test.cpp, which reads this build's
# own PNG writer back through libpng. tests/hosttests.cmake names them.
# Not built here at all:
# - tests/golden/: reads the golden PNG frames; the page's own frames are held against them
#   in the browser tests (tests/browser/).
# - tests/sdl/: the SDL window. tests/binary/, tests/e2e/: the native program's process.
# - tests/soak/: minutes of processor time.
include(${CMAKE_CURRENT_SOURCE_DIR}/hosttests.cmake)

# The tests watch the program end by a C++ exception thrown in place of the process exit
# (programend.h). Emscripten 3.1.6 catches exceptions only in code built with -fexceptions
# (and linked with it), and runs destructors only in frames built with it: so the tests,
# GoogleTest and every library between the exit and the test are built so here. The model
# is left without: nothing is thrown through it.
add_compile_options(-fexceptions)
foreach(library linesim_platform linesim_keytranslation linesim_fontdata linesim_gfx linesim_screens linesim_keyboard linesim_control)
  if(TARGET ${library})
    target_compile_options(${library} PRIVATE -fexceptions)
  endif()
endforeach()

add_subdirectory(${gtest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Only the first word of the toolchain's emulator: today's node refuses the thread flag that
# may come with it.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 linesim_node)

# The shared helpers, pictures written by our own PNG writer (no libpng) and never read.
linesim_hosttestsupport(linesim_webtestsupport ${CMAKE_CURRENT_SOURCE_DIR}/web/pngfile_stored.cpp)

function(linesim_webtest layer)
  linesim_hosttestsources(${layer} sources)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${layer} ${sources})
  set_target_properties(test_${layer} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    CROSSCOMPILING_EMULATOR ${linesim_node})
  target_link_libraries(test_${layer} PRIVATE ${ARGN} linesim_webtestsupport gtest_main gmock)
  # The exit status must reach node: a failed test fails the run. The pictures go through
  # node's file system (pngfile_stored.cpp).
  target_link_options(test_${layer} PRIVATE -fexceptions -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -lnodefs.js)
  gtest_discover_tests(test_${layer} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 LABELS web)
endfunction()

linesim_webtest(messages linesim_allmessages)
linesim_webtest(model linesim_model)
linesim_webtest(report linesim_report linesim_jsonparser)
linesim_webtest(platform linesim_platform linesim_keytranslation linesim_language)
linesim_webtest(gfx linesim_gfx)
linesim_webtest(screens linesim_screens)
linesim_webtest(control linesim_control linesim_screens)
