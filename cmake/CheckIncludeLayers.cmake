# cmake -DROOT=<framework folder> -P CheckIncludeLayers.cmake
# Fails when a file of one of the editor's layers includes a header of a layer it must not use: each
# layer may include its own headers and those of the layers below it, none above or beside it.

cmake_minimum_required(VERSION 3.22)

# <layer folder>=<folders it may include from, besides its own>, lowest layer first.
set(layers
    "editor/platform="
    "editor/paint=editor/platform"
    "widgets=editor/platform,editor/paint"
    "editor/shell=editor/platform,editor/paint,widgets"
    "editor/analyzer=editor/platform,editor/paint")

set(layerFolders "")
foreach(entry IN LISTS layers)
    string(REGEX REPLACE "=.*" "" folder "${entry}")
    list(APPEND layerFolders "${folder}")
endforeach()

set(failures "")
foreach(entry IN LISTS layers)
    string(REGEX REPLACE "=.*" "" folder "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" below "${entry}")
    string(REPLACE "," ";" allowed "${below}")
    list(APPEND allowed "${folder}")

    file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
            foreach(other IN LISTS layerFolders)
                if(header MATCHES "^${other}/" AND NOT other IN_LIST allowed)
                    file(RELATIVE_PATH name "${ROOT}" "${file}")
                    list(APPEND failures "${name} includes ${header}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
message(STATUS "Every layer includes only its own headers and those below it")
