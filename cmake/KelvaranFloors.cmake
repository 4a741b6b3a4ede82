# The floors of the house: every source folder is one static library,
# kelvaran_<folder>, linked to the folders it may use and to nothing else (the
# table is in the README, "The floors of the house"; the calls in the top
# CMakeLists.txt follow it). A library compiles against an include root of its
# own, a directory under the build tree holding links to its folder and to the
# folders it may use, so "#include <folder>/..." of any other folder does not
# compile.

set(KELVARAN_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# kelvaran_floor(<folder> [USES <folder>...]): the library of a folder (app/main.cpp aside).
function(kelvaran_floor folder)
  cmake_parse_arguments(FLOOR "" "" "USES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
  add_library(kelvaran_${folder} STATIC ${sources})

  set(root ${KELVARAN_INCLUDE_ROOTS}/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(visible ${folder} ${FLOOR_USES})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${visible} ${root}/${visible} SYMBOLIC)
  endforeach()
  target_include_directories(kelvaran_${folder} PRIVATE ${root})

  foreach(below ${FLOOR_USES})
    target_link_libraries(kelvaran_${folder} PUBLIC kelvaran_${below})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KELVARAN_FLOORS ${folder})
  set_property(GLOBAL PROPERTY KELVARAN_USES_${folder} ${FLOOR_USES})
endfunction()

# kelvaran_floor_checks(): one test per floor that compiles a probe against the
# floor's include root: a header of every folder it may use must compile, and a
# header of every other folder must not be found.
function(kelvaran_floor_checks)
  get_property(floors GLOBAL PROPERTY KELVARAN_FLOORS)
  foreach(folder ${floors})
    get_property(uses GLOBAL PROPERTY KELVARAN_USES_${folder})
    set(allowed ${folder} ${uses})
    set(forbidden ${floors})
    list(REMOVE_ITEM forbidden ${allowed})
    add_test(NAME Floors.${folder}
      COMMAND ${CMAKE_COMMAND}
        -DCOMPILER=${CMAKE_CXX_COMPILER}
        -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
        -DROOT=${KELVARAN_INCLUDE_ROOTS}/${folder}
        -DWORK=${CMAKE_BINARY_DIR}/floor-checks/${folder}
        "-DALLOWED=${allowed}"
        "-DFORBIDDEN=${forbidden}"
        -P ${CMAKE_SOURCE_DIR}/cmake/CheckFloor.cmake)
    set_tests_properties(Floors.${folder} PROPERTIES LABELS floors)
  endforeach()
endfunction()
