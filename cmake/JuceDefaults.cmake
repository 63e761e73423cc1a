# JUCE from the system, compiled once into static libraries that every target shares.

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

# JUCE's modules in two layers, each module compiled once: tamber_juce_core holds those without
# GUI, for DSP units and their tests; tamber_juce the GUI and plug-in modules on top of it. A layer
# takes each module's sources and usage requirements but not the modules it depends on, which the
# layer below (or the layer itself) provides.
set(tamberJuceCoreModules
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp)
set(tamberJuceGuiModules juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors)

function(_tamber_add_juce_layer name)
    add_library(${name} STATIC)
    foreach(module IN LISTS ARGN)
        get_target_property(sources juce::${module} INTERFACE_SOURCES)
        get_target_property(definitions juce::${module} INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(includes juce::${module} INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(libraries juce::${module} INTERFACE_LINK_LIBRARIES)
        list(REMOVE_ITEM libraries ${tamberJuceCoreModules} ${tamberJuceGuiModules})
        target_sources(${name} PRIVATE ${sources})
        target_compile_definitions(${name} PRIVATE ${definitions})
        target_include_directories(${name} PRIVATE ${includes})
        target_link_libraries(${name} PRIVATE ${libraries})
    endforeach()
    target_link_libraries(${name} PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    # g++ 12 reports false dangling-pointer warnings throughout JUCE's ListenerList.
    target_compile_options(${name} PRIVATE -w)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} INTERFACE -Wno-dangling-pointer)
    endif()
endfunction()

_tamber_add_juce_layer(tamber_juce_core ${tamberJuceCoreModules})
target_compile_definitions(tamber_juce_core
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0)

_tamber_add_juce_layer(tamber_juce ${tamberJuceGuiModules})
target_link_libraries(tamber_juce PUBLIC tamber_juce_core juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

# Warnings for the project's own targets.
function(tamber_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
endfunction()
