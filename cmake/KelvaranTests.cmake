# kelvaran_test_folder(<folder>): one GoogleTest executable from tests/<folder>/*.cpp,
# every test labelled with the source folder it tests (ctest -L <folder>) and run
# headless unless the caller chose a driver (tests/support/HeadlessMain.cpp).
function(kelvaran_test_folder folder)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(test_${folder} ${test_sources} ${CMAKE_SOURCE_DIR}/tests/support/HeadlessMain.cpp)
  target_link_libraries(test_${folder} PRIVATE kelvaran_core GTest::gtest)
  target_compile_definitions(test_${folder} PRIVATE
    KELVARAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KELVARAN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KELVARAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${folder}
    PROPERTIES LABELS ${folder}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
