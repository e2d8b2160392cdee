# Reads the catalogues in LINESIM_CATALOGUE_DIR and writes everything made of them to OUT,
# as the build does (messages/catalogue.cmake); for catalogue_test.cmake.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../messages/catalogue.cmake)
linesim_catalogue_read(en ru)
linesim_catalogue_cpp(${OUT}/catalogue.h ${OUT} ${OUT}/allentries.cpp sources)
linesim_catalogue_js(${OUT}/texts.js page)
linesim_catalogue_nsis(${OUT}/texts.nsh)
