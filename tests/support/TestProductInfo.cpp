// The framework's product identity for tests that build processors in-process. The tests' editors
// show the compressor's brand and keep their files in its maker's folder, so that the pictures and
// folders they check are the product's.

#include "processor/ProductInfo.h"

#include <TamberResources.h>

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info {
        "Tamber Test Delay",
        TAMBER_PROJECT_VERSION,
        "Quillane Engineering",
        "Ostrel",
        "Multiband Compressor",
        "Pellune",
        "m 4.5 20 l 4.5 13 m 9.5 20 l 9.5 7.5 m 14.5 20 l 14.5 10.5 m 19.5 20 l 19.5 4",
        TamberResources::quillaneq_png,
        (size_t) TamberResources::quillaneq_pngSize,
    };
    return info;
}
