# Google Benchmark executables. Measure with
#   build/bench/<name> --benchmark_counters_tabular=true
# and those that open windows with
#   xvfb-run -a -s "-screen 0 1280x1024x24 -extension MIT-SHM" build/bench/<name>
# The test suite runs each of them once, briefly, so that they keep building and running; those marked
# DISPLAY (they open windows) under xvfb-run.

find_package(benchmark REQUIRED)

function(tamber_add_benchmark name)
    cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
    tamber_set_warnings(${name})

    if(TAMBER_BUILD_TESTS)
        set(command $<TARGET_FILE:${name}> --benchmark_min_time=0.001)
        if(ARG_DISPLAY)
            set(command ${XVFB_RUN} ${TAMBER_XVFB_ARGS} ${command})
        endif()
        add_test(NAME ${name}_smoke COMMAND ${command})
        set_tests_properties(${name}_smoke PROPERTIES LABELS bench TIMEOUT 600)
    endif()
endfunction()
