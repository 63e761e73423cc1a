# JUCE from the system, compiled once into one static library that every target shares.

find_package(JUCE 7.0.5 CONFIG REQUIRED)
include(Fftw)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_library(tamber_juce STATIC)

target_link_libraries(tamber_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        tamber_fftw)

target_compile_definitions(tamber_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
    INTERFACE
        $<TARGET_PROPERTY:tamber_juce,COMPILE_DEFINITIONS>)

target_include_directories(tamber_juce SYSTEM
    INTERFACE $<TARGET_PROPERTY:tamber_juce,INCLUDE_DIRECTORIES>)

# g++ 12 reports false dangling-pointer warnings throughout JUCE's ListenerList.
target_compile_options(tamber_juce PRIVATE -w)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tamber_juce INTERFACE -Wno-dangling-pointer)
endif()

# Warnings for the project's own targets.
function(tamber_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
endfunction()
