# cmake -DMODULE=<shared object> -DALLOWED=<lib;lib;...> [-DHIDDEN=<prefix;...>] -P CheckModuleDependencies.cmake
# Fails when the module names a library outside ALLOWED as NEEDED (readelf -d): the plug-in must
# load what a host already has, FFTW and the like being linked in statically. Fails too when the
# module exports a symbol starting with one of the HIDDEN prefixes (nm -D): a library linked in must
# not bind to another copy of itself in the host's process.

cmake_minimum_required(VERSION 3.22)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND "${READELF}" -d "${MODULE}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${MODULE}")
endif()

string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" entries "${dynamic}")
set(unexpected "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" library "${entry}")
    message(STATUS "NEEDED ${library}")
    if(NOT library IN_LIST ALLOWED)
        list(APPEND unexpected "${library}")
    endif()
endforeach()

if(unexpected)
    message(FATAL_ERROR "${MODULE} needs libraries it did not load before: ${unexpected}")
endif()

if(HIDDEN)
    find_program(NM nm REQUIRED)
    execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}" OUTPUT_VARIABLE exported RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "nm failed on ${MODULE}")
    endif()
    foreach(prefix IN LISTS HIDDEN)
        string(REGEX MATCHALL " ${prefix}[A-Za-z0-9_]*" leaked "${exported}")
        if(leaked)
            list(LENGTH leaked count)
            message(FATAL_ERROR "${MODULE} exports ${count} symbols starting with ${prefix}")
        endif()
    endforeach()
endif()
