# FFTW's single-precision library, linked statically (Debian's libfftw3f.a is built
# position-independent), so that the plug-in module carries it and loads no libfftw3f.so.
# FFTW is GPL-2.0-or-later, which the GPL-3.0 plug-in takes in.

find_path(TAMBER_FFTW_INCLUDE_DIR fftw3.h)
find_library(TAMBER_FFTW_STATIC_LIBRARY NAMES libfftw3f.a)

if(NOT TAMBER_FFTW_INCLUDE_DIR OR NOT TAMBER_FFTW_STATIC_LIBRARY)
    message(FATAL_ERROR "FFTW (libfftw3f.a and fftw3.h) not found: run scripts/install-deps "
                        "(apt-get install libfftw3-dev)")
endif()

# Its symbols stay inside the module: exported, they could bind to another FFTW in the host's
# process (a host's own, or another plug-in's) whose planner our lock does not guard. The linker
# flag travels as a link item, which (unlike link options) reaches the plug-in through the static
# libraries that link it privately.
get_filename_component(fftwArchive "${TAMBER_FFTW_STATIC_LIBRARY}" NAME)

add_library(tamber_fftw INTERFACE IMPORTED GLOBAL)
set_target_properties(tamber_fftw PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TAMBER_FFTW_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "-Wl,--exclude-libs,${fftwArchive};${TAMBER_FFTW_STATIC_LIBRARY}")
