# Embedded resources: the typefaces and the maker's logo, compiled into the target tamber_resources
# (header "TamberResources.h", namespace TamberResources).
#
# The font files come from the npm packages pinned in package-lock.json (installed into node_modules by
# scripts/install-deps, or here at configure time when npm is at hand). Their licences are kept in
# resources/fonts/licences. Each file is copied under the name its resource carries in the code.

set(TAMBER_FONT_PACKAGES "${PROJECT_SOURCE_DIR}/node_modules/@expo-google-fonts")

# <resource file name>=<file inside the packages folder>
set(TAMBER_FONT_FILES
    "GeistRegular.ttf=geist/400Regular/Geist_400Regular.ttf"
    "GeistMedium.ttf=geist/500Medium/Geist_500Medium.ttf"
    "GeistSemiBold.ttf=geist/600SemiBold/Geist_600SemiBold.ttf"
    "GeistBold.ttf=geist/700Bold/Geist_700Bold.ttf"
    "GeistExtraBold.ttf=geist/800ExtraBold/Geist_800ExtraBold.ttf"
    "InterRegular.ttf=inter/400Regular/Inter_400Regular.ttf"
    "InterMedium.ttf=inter/500Medium/Inter_500Medium.ttf"
    "InterSemiBold.ttf=inter/600SemiBold/Inter_600SemiBold.ttf"
    "InterBold.ttf=inter/700Bold/Inter_700Bold.ttf"
    "RobotoCondensedMedium.ttf=roboto-condensed/500Medium/RobotoCondensed_500Medium.ttf"
    "RobotoCondensedBold.ttf=roboto-condensed/700Bold/RobotoCondensed_700Bold.ttf"
    "SedgwickAveRegular.ttf=sedgwick-ave/400Regular/SedgwickAve_400Regular.ttf"
    "SedgwickAveDisplayRegular.ttf=sedgwick-ave-display/400Regular/SedgwickAveDisplay_400Regular.ttf")

function(_tamber_missing_font_files out)
    set(missing "")
    foreach(entry IN LISTS TAMBER_FONT_FILES)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 1 source)
        if(NOT EXISTS "${TAMBER_FONT_PACKAGES}/${source}")
            list(APPEND missing "${source}")
        endif()
    endforeach()
    set(${out} "${missing}" PARENT_SCOPE)
endfunction()

_tamber_missing_font_files(missingFonts)
if(missingFonts)
    find_program(TAMBER_NPM npm)
    if(TAMBER_NPM)
        message(STATUS "Installing the font packages (npm ci)")
        execute_process(COMMAND "${TAMBER_NPM}" ci --ignore-scripts --no-audit --no-fund
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        RESULT_VARIABLE npmResult)
        _tamber_missing_font_files(missingFonts)
    endif()
    if(missingFonts)
        message(FATAL_ERROR "Font files missing: ${missingFonts}\n"
                            "Run scripts/install-deps (or 'npm ci --ignore-scripts' in the source folder).")
    endif()
endif()

set(TAMBER_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources")
set(resourceFiles "")
foreach(entry IN LISTS TAMBER_FONT_FILES)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    configure_file("${TAMBER_FONT_PACKAGES}/${source}" "${TAMBER_RESOURCE_DIR}/${name}" COPYONLY)
    list(APPEND resourceFiles "${TAMBER_RESOURCE_DIR}/${name}")
endforeach()
list(APPEND resourceFiles "${PROJECT_SOURCE_DIR}/resources/images/quillane-q.png")

juce_add_binary_data(tamber_resources
    HEADER_NAME TamberResources.h
    NAMESPACE TamberResources
    SOURCES ${resourceFiles})
