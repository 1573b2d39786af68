# orvenzo_test(<name> SOURCES <file>... LIBRARIES <target>...)
# A GoogleTest program. CTest runs each of its tests in a process of its own, so globals always start fresh.
function(orvenzo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT 600 LABELS ${name})
endfunction()

# orvenzo_benchmark(<name> SOURCES <file>... LIBRARIES <target>...)
# A Google Benchmark program. Its times would mean nothing under a sanitizer, so those builds leave it out.
function(orvenzo_benchmark name)
    if(NOT BUILD_TESTING OR ORVENZO_SANITIZE)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark_main)
endfunction()
