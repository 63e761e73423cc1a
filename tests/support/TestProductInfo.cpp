// The framework's product identity for tests that build processors in-process.

#include "processor/ProductInfo.h"

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info { "Tamber Test Delay", TAMBER_PROJECT_VERSION };
    return info;
}
