# GoogleTest executables registered with CTest.
#
#   tamber_add_test(<name> SOURCES <files...> [LIBRARIES <targets...>]
#                   [DISPLAY] [TEMP_HOME] [NO_GTEST_MAIN] [OWN_JUCE] [DSP] [DEPENDS <targets...>]
#                   [TIMEOUT <seconds>] [MEMCHECK <gtest filter>])
#
# DISPLAY runs the test under xvfb-run; TEMP_HOME gives it an empty HOME of its own, so that
# nothing it does touches the user's folders. NO_GTEST_MAIN leaves out gtest_main, for a test that
# brings its own main (for example one that starts JUCE's GUI first). DSP marks a test of units that
# need neither a processor nor JUCE's message loop: it links only its LIBRARIES and GoogleTest, so
# that a test of GUI-free units stays free of the GUI. Every test but these, and those marked
# OWN_JUCE (which start and stop JUCE themselves), runs inside one JUCE lifetime.
# MEMCHECK runs the tests its filter selects once more under valgrind.

enable_testing()
find_package(GTest REQUIRED)
find_program(XVFB_RUN xvfb-run)
# The virtual display without the shared-memory extension: JUCE then paints each pending repaint at
# once, rather than after the server has confirmed the previous one, so tests and benchmarks that
# count or time paints see every one.
set(TAMBER_XVFB_ARGS -a -s "-screen 0 1280x1024x24 -extension MIT-SHM")
find_program(VALGRIND valgrind)

function(_tamber_register_test name tempHome timeout)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})

    if(tempHome)
        set(home "${CMAKE_BINARY_DIR}/test-homes/${name}")
        # A fresh HOME for every run: a fixture empties it first.
        add_test(NAME ${name}_home
            COMMAND ${CMAKE_COMMAND} -DDIR=${home} -P "${PROJECT_SOURCE_DIR}/cmake/FreshDirectory.cmake")
        set_tests_properties(${name}_home PROPERTIES FIXTURES_SETUP ${name}_home)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_home
            ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share")
    endif()
endfunction()

function(tamber_add_test name)
    cmake_parse_arguments(ARG "DISPLAY;TEMP_HOME;NO_GTEST_MAIN;OWN_JUCE;DSP" "TIMEOUT;MEMCHECK" "SOURCES;LIBRARIES;DEPENDS" ${ARGN})

    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest)
    if(NOT ARG_NO_GTEST_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    # Object libraries: linked directly, so that their objects are part of the executable.
    if(NOT ARG_DSP)
        target_link_libraries(${name} PRIVATE tamber_test_product_info)
    endif()
    if(NOT (ARG_NO_GTEST_MAIN OR ARG_OWN_JUCE OR ARG_DSP))
        target_link_libraries(${name} PRIVATE tamber_test_main)
    endif()
    target_compile_definitions(${name} PRIVATE
        TAMBER_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
    tamber_set_warnings(${name})
    if(ARG_DEPENDS)
        add_dependencies(${name} ${ARG_DEPENDS})
    endif()

    set(command $<TARGET_FILE:${name}>)
    if(ARG_DISPLAY)
        if(NOT XVFB_RUN)
            message(FATAL_ERROR "xvfb-run is needed for ${name}: apt-get install xvfb xauth")
        endif()
        set(command ${XVFB_RUN} ${TAMBER_XVFB_ARGS} ${command})
    endif()

    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    _tamber_register_test(${name} "${ARG_TEMP_HOME}" ${ARG_TIMEOUT} ${command})
    # Without a display of its own JUCE would take ":0.0", whoever's server that is, and end the run
    # when that server goes: a test without DISPLAY gets a display name that connects nowhere.
    if(NOT ARG_DISPLAY)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "DISPLAY=:none")
    endif()

    # The tests that read outside input run once more under valgrind: an over-read there is a fault
    # even when the result looks right.
    if(ARG_MEMCHECK)
        if(NOT VALGRIND)
            message(FATAL_ERROR "valgrind is needed for ${name}: apt-get install valgrind")
        endif()
        _tamber_register_test(${name}_memcheck "${ARG_TEMP_HOME}" 900
            ${VALGRIND} -q --error-exitcode=9 $<TARGET_FILE:${name}> --gtest_filter=${ARG_MEMCHECK})
        if(NOT ARG_DISPLAY)
            set_property(TEST ${name}_memcheck APPEND PROPERTY ENVIRONMENT "DISPLAY=:none")
        endif()
    endif()
endfunction()
