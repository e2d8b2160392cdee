# Included from tests/CMakeLists.txt in the Windows build (cmake/mingw-w64-x86_64.cmake).
# Each test program is a .exe run under Wine through the toolchain's emulator
# (tests/windows/wine.sh), one CTest entry for each program: every case of a program in one
# Wine process, as a Windows process costs Wine a good part of a second to start.
#
# What runs: every .cpp of tests/messages/, tests/model/, tests/platform/, tests/gfx/, tests/screens/ and
# tests/control/ except the files that read PNG files back, as this build has no PNG
# decoder (tests/hosttests.cmake names them); the pictures the tests write come from our own writer. The golden frames and
# the program itself are held against each other end to end (tests/windows/e2e/).
include(${CMAKE_CURRENT_SOURCE_DIR}/hosttests.cmake)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${gtest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

linesim_hosttestsupport(linesim_wintestsupport ${CMAKE_CURRENT_SOURCE_DIR}/windows/pngfile_stored.cpp)

function(linesim_wintest layer)
  linesim_hosttestsources(${layer} sources)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${layer} ${sources})
  set_target_properties(test_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(test_${layer} PRIVATE ${ARGN} linesim_wintestsupport gtest_main gmock)
  # -Wno-restrict: MinGW's GCC 12 at -O2 warns of an overlap inside std::string's own
  # operator+ (GCC bug 105329) where a test joins strings.
  target_compile_options(test_${layer} PRIVATE -Wno-restrict
    -include ${CMAKE_CURRENT_SOURCE_DIR}/windows/posixenv.h)
  add_test(NAME win.${layer} COMMAND test_${layer} --gtest_brief=1 ${wintest_filter_${layer}})
  set_tests_properties(win.${layer} PROPERTIES TIMEOUT 300 LABELS windows)
endfunction()

# Windows' C library holds no variable with an empty value (_putenv_s with "" removes it),
# so the case that sets LINESIM_SEED to "" cannot be set up here; it runs on Linux.
set(wintest_filter_control --gtest_filter=-Program.ABadSeedEndsWithStatus2AndOneLineOnStandardErrorBeforeAnyGraphics)
# The printf route of the shortest decimals is for C++ libraries without a floating-point
# to_chars; the Windows build has one and writes through it. MinGW's C library does not read
# every decimal at the bottom of the double range back to the nearest value (2^-792 from 16
# digits), so the route cannot be held against to_chars there; it is on Linux.
set(wintest_filter_report --gtest_filter=-Decimal.ThePrintfRouteIsToCharsText)

linesim_wintest(messages linesim_allmessages)
linesim_wintest(model linesim_model)
linesim_wintest(report linesim_report linesim_jsonparser)
linesim_wintest(platform linesim_platform linesim_keytranslation linesim_language)
linesim_wintest(gfx linesim_gfx)
linesim_wintest(screens linesim_screens)
linesim_wintest(control linesim_control linesim_screens)

# The Windows display and console reader themselves, in an X server and a Wine prefix of
# their own: windows of one prefix share its desktop, and these would take the keyboard
# focus from the program that the e2e cases type into.
add_executable(test_win32 windows/win32/display_win32_test.cpp windows/win32/terminal_win32_test.cpp
               windows/win32/commandline_win32_test.cpp ${PROJECT_SOURCE_DIR}/platform/win32/commandline_win32.cpp)
set_target_properties(test_win32 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(test_win32 PRIVATE linesim_platform_display gtest_main shell32 ole32)
add_test(NAME win.win32 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/withx.sh
         ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh $<TARGET_FILE:test_win32> --gtest_brief=1)
set_tests_properties(win.win32 PROPERTIES TIMEOUT 300 LABELS windows
  ENVIRONMENT LINESIM_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-win32)
# The window's size at 96 and 144 dpi, in a prefix whose DPI it sets.
add_test(NAME win.dpi COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/withx.sh
         ${CMAKE_CURRENT_SOURCE_DIR}/windows/dpi_test.sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh
         $<TARGET_FILE:test_win32>)
set_tests_properties(win.dpi PROPERTIES TIMEOUT 300 LABELS windows
  ENVIRONMENT "LINESIM_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-dpi;LINESIM_XSCREEN=1920x1000x24")

# Tools of the end-to-end cases (tests/windows/tools): starting a program as a double click or
# cmd's prompt does and reading the message box it shows; running a line as cmd runs it typed;
# a stand-in program whose window comes late; what the file properties show of a program.
foreach(tool startdetached typed latewindow versioninfo)
  add_executable(${tool} windows/tools/${tool}.cpp)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_options(${tool} PRIVATE -municode)
  target_include_directories(${tool} PRIVATE ${PROJECT_SOURCE_DIR})
endforeach()
target_link_libraries(versioninfo PRIVATE version shell32)

# The program end to end under Wine in Xvfb, with the Linux harness (tests/e2e/harness.py);
# frames for cases without a golden picture come from the native build's expectedframe.
set(LINESIM_EXPECTEDFRAME "" CACHE FILEPATH "The native build's expectedframe, for the e2e cases")
find_program(LINESIM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(LINESIM_PYTHON3 NAMES python3 REQUIRED)
set(wine_script ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh)
add_test(NAME win.e2e COMMAND ${LINESIM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/e2e/test_wine_e2e.py)
set_tests_properties(win.e2e PROPERTIES
  TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS "windows;e2e"
  ENVIRONMENT "LINESIM_PROGRAM=$<TARGET_FILE:linesim>;LINESIM_WINE=${wine_script};LINESIM_TOOLS=${CMAKE_CURRENT_BINARY_DIR};LINESIM_EXPECTEDFRAME=${LINESIM_EXPECTEDFRAME};PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/e2e;PYTHONDONTWRITEBYTECODE=1")

# The icon in linesim.exe's resources and the zip.
add_test(NAME win.package COMMAND ${LINESIM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/package_test.py
         ${CMAKE_BINARY_DIR}/packaging/windows/linesim.ico
         ${CMAKE_BINARY_DIR}/linesim-${PROJECT_VERSION}-windows.zip)
set_tests_properties(win.package PROPERTIES TIMEOUT 60 LABELS windows)

# The installer, which packaging/windows makes when makensis and Wine are there.
find_program(LINESIM_MAKENSIS makensis)
find_program(LINESIM_WINEPROGRAM NAMES wine wine64 PATHS /usr/lib/wine)
set(setup "")
if(LINESIM_MAKENSIS AND LINESIM_WINEPROGRAM)
  set(setup ${CMAKE_BINARY_DIR}/linesim-${PROJECT_VERSION}-setup.exe)
endif()

# The version information and icons of every program shipped, as Windows' properties show them.
add_test(NAME win.versions COMMAND ${LINESIM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/versions_test.py
         ${wine_script} $<TARGET_FILE:versioninfo> ${PROJECT_VERSION}
         $<TARGET_FILE:linesim> $<TARGET_FILE:linesim_com> $<TARGET_FILE:linesim-batch> ${setup})
set_tests_properties(win.versions PROPERTIES TIMEOUT 120 LABELS windows)

# The console program once, through the pipe a console gives it.
add_test(NAME win.batch COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/batch_test.sh ${wine_script}
         $<TARGET_FILE:linesim-batch>)
set_tests_properties(win.batch PROPERTIES TIMEOUT 300 LABELS windows)

# The installer's silent install and uninstall, in a Wine prefix of its own.
if(setup)
  add_test(NAME win.installer COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/withx.sh
           bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer_test.sh ${setup} ${wine_script}
           ${CMAKE_BINARY_DIR}/wineprefix-setup $<TARGET_FILE:versioninfo>)
  set_tests_properties(win.installer PROPERTIES TIMEOUT 300 LABELS windows)
endif()
