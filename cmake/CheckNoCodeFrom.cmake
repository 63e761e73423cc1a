# cmake -DBINARIES=<file;file;...> -DLIBRARIES=<archive;archive;...> -P CheckNoCodeFrom.cmake
# Fails when one of the binaries holds code of one of the static libraries: a global symbol that
# both define strongly (nm's T, D, B or R) means that an object of the library was linked in. Inline
# functions and template instances (weak: W, V, u) may be defined in both and are not counted.

cmake_minimum_required(VERSION 3.22)
find_program(NM nm REQUIRED)
find_program(SORT sort REQUIRED)

# The file's strongly defined global symbols, one per line, sorted and unique, written to out.
function(write_strong_symbols file out)
    execute_process(COMMAND "${NM}" -P -g --defined-only "${file}"
        OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "nm failed on ${file}: ${errors}")
    endif()
    string(REGEX MATCHALL "(^|\n)[^\n ]+ [TDBR] " symbols "${listing}")
    list(TRANSFORM symbols REPLACE "^\n?([^ ]+) . $" "\\1")
    list(JOIN symbols "\n" text)
    file(WRITE "${out}.unsorted" "${text}\n")
    execute_process(COMMAND "${SORT}" -u "${out}.unsorted" OUTPUT_FILE "${out}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "sort failed on the symbols of ${file}")
    endif()
endfunction()

set(work "${CMAKE_CURRENT_BINARY_DIR}/check-no-code-from")
file(MAKE_DIRECTORY "${work}")

set(failures "")
foreach(library IN LISTS LIBRARIES)
    get_filename_component(name "${library}" NAME)
    write_strong_symbols("${library}" "${work}/${name}.symbols")
endforeach()

foreach(binary IN LISTS BINARIES)
    get_filename_component(binaryName "${binary}" NAME)
    write_strong_symbols("${binary}" "${work}/${binaryName}.symbols")
    foreach(library IN LISTS LIBRARIES)
        get_filename_component(name "${library}" NAME)
        # Lines in both sorted files: the symbols the binary took from the library.
        execute_process(COMMAND comm -12 "${work}/${binaryName}.symbols" "${work}/${name}.symbols"
            OUTPUT_VARIABLE shared RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "comm failed on ${binaryName} and ${name}")
        endif()
        string(STRIP "${shared}" shared)
        if(shared)
            string(REPLACE "\n" ";" shared "${shared}")
            list(LENGTH shared count)
            list(SUBLIST shared 0 3 examples)
            list(JOIN examples ", " examples)
            list(APPEND failures "${binaryName} holds ${count} symbols of ${name}, such as ${examples}")
        else()
            message(STATUS "${binaryName}: nothing of ${name}")
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
