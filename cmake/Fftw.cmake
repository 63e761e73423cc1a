# FFTW's single-precision library, linked statically (Debian's libfftw3f.a is built
# position-independent), so that the plug-in module carries it and loads no libfftw3f.so.
# FFTW is GPL-2.0-or-later, which the GPL-3.0 plug-in takes in.

find_path(TAMBER_FFTW_INCLUDE_DIR fftw3.h)
find_library(TAMBER_FFTW_STATIC_LIBRARY NAMES libfftw3f.a)

if(NOT TAMBER_FFTW_INCLUDE_DIR OR NOT TAMBER_FFTW_STATIC_LIBRARY)
    message(FATAL_ERROR "FFTW (libfftw3f.a and fftw3.h) not found: run scripts/install-deps "
                        "(apt-get install libfftw3-dev)")
endif()

add_library(tamber_fftw STATIC IMPORTED GLOBAL)
set_target_properties(tamber_fftw PROPERTIES
    IMPORTED_LOCATION "${TAMBER_FFTW_STATIC_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${TAMBER_FFTW_INCLUDE_DIR}")
