# cmake -DMODULE=<shared object> -DALLOWED=<lib;lib;...> -P CheckModuleDependencies.cmake
# Fails when the module names a library outside ALLOWED as NEEDED (readelf -d): the plug-in must
# load what a host already has, FFTW and the like being linked in statically.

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
