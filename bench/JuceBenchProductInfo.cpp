/*
 * Gives the benchmark builds their product name and version as a function-local static.
 */
#include "processor/ProductInfo.h"

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info { "Tamber Benchmark", "1.0.12" };
    return info;
}
