# kelvaran_test_folder(<folder> LINKS <library>...): one GoogleTest executable from
# tests/<folder>/*.cpp, linked to the libraries named, every test labelled with the
# source folder it tests (ctest -L <folder>) and run headless unless the caller
# chose a driver (tests/support/HeadlessMain.cpp). Tests sit on top of the house:
# they include from the whole source tree.
function(kelvaran_test_folder folder)
  cmake_parse_arguments(TEST "" "" "LINKS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(test_${folder} ${test_sources} ${CMAKE_SOURCE_DIR}/tests/support/HeadlessMain.cpp)
  target_include_directories(test_${folder} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(test_${folder} PRIVATE ${TEST_LINKS} GTest::gtest)
  target_compile_definitions(test_${folder} PRIVATE
    KELVARAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KELVARAN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KELVARAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${folder}
    PROPERTIES LABELS ${folder}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
