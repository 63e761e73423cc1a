# cmake -DDIR=<folder> -DWORDS=<word;word;...> -P CheckNoWords.cmake
# Fails when a file below the folder holds one of the words, in any case.

cmake_minimum_required(VERSION 3.22)
file(GLOB_RECURSE files "${DIR}/*")

set(found "")
foreach(file IN LISTS files)
    file(READ "${file}" text)
    string(TOLOWER "${text}" text)
    foreach(word IN LISTS WORDS)
        string(TOLOWER "${word}" lowerWord)
        string(FIND "${text}" "${lowerWord}" at)
        if(NOT at EQUAL -1)
            file(RELATIVE_PATH name "${DIR}" "${file}")
            list(APPEND found "${name}: ${word}")
        endif()
    endforeach()
endforeach()

if(found)
    list(JOIN found "\n  " lines)
    message(FATAL_ERROR "Words that do not belong below ${DIR}:\n  ${lines}")
endif()
list(LENGTH files count)
message(STATUS "None of ${WORDS} in the ${count} files below ${DIR}")
