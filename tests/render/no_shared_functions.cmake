# Fails if one of OBJECTS defines a function that other files may define too. The linker keeps any one copy of those,
# and a copy made for a wide instruction set would crash the program on an older processor.
execute_process(COMMAND ${NM} --demangle --defined-only ${OBJECTS} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL " W [^\n]*" weak "${symbols}")
list(FILTER weak EXCLUDE REGEX "\\(VectorWidth\\)")
if(weak)
    message(FATAL_ERROR "Shared functions in a wide instruction set: ${weak}")
endif()
