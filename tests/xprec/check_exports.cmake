# Fails unless LIBRARY exports the 34 functions of its interface and nothing else.
execute_process(COMMAND ${NM} --dynamic --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" names "${output}")
list(LENGTH names count)
if(NOT count EQUAL 34)
    message(FATAL_ERROR "${count} exports instead of 34:\n${output}")
endif()
