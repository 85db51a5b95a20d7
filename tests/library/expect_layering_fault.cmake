# Passes only when layering.cmake fails on ROOT, by its exit status, naming exactly the one
# fault EXPECTED (a line of its report, word for word). Its report lines come before the
# failure itself, so matching them alone would pass a check that no longer fails.
#   cmake -DROOT=<tree with one fault> -DEXPECTED=<report line> -P expect_layering_fault.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CMAKE_CURRENT_LIST_DIR}/layering.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "layering.cmake passed a tree with a fault:\n${out}${err}")
endif()
string(REGEX MATCHALL "-- layering: [^\n]*" reported "${out}")
if(NOT reported STREQUAL "-- layering: ${EXPECTED}")
  message(FATAL_ERROR "layering.cmake failed (${status}) but reported\n${out}${err}\ninstead of\n"
                      "-- layering: ${EXPECTED}")
endif()
message(STATUS "layering.cmake failed on the fault as it should: ${EXPECTED}")
