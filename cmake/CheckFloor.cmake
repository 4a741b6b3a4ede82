# Run by ctest (kelvaran_floor_checks): compiles one probe per folder against a
# floor's include root. The probe of an ALLOWED folder includes one of its
# headers and must compile; the probe of a FORBIDDEN folder must fail because
# the header is not found there. Either way round is a failed test.

file(MAKE_DIRECTORY ${WORK})
set(problems "")

# The first header of a folder, as "<folder>/<name>.h".
function(first_header folder out)
  file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  set(${out} ${header} PARENT_SCOPE)
endfunction()

function(compile_probe header out_result out_errors)
  string(MAKE_C_IDENTIFIER ${header} name)
  set(probe ${WORK}/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\nint main() { return 0; }\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${ROOT} ${probe}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

foreach(folder ${ALLOWED})
  first_header(${folder} header)
  compile_probe(${header} result errors)
  if(NOT result EQUAL 0)
    string(APPEND problems "  ${header} should compile here but does not:\n${errors}\n")
  else()
    message(STATUS "may use ${folder}: ${header} compiles")
  endif()
endforeach()

foreach(folder ${FORBIDDEN})
  first_header(${folder} header)
  compile_probe(${header} result errors)
  if(result EQUAL 0)
    string(APPEND problems "  ${header} compiles here, but this floor may not use ${folder}\n")
  elseif(NOT errors MATCHES "No such file or directory")
    string(APPEND problems "  ${header} fails for another reason than a missing header:\n${errors}\n")
  else()
    message(STATUS "may not use ${folder}: ${header} is not found")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "Floor ${ROOT}:\n${problems}")
endif()
