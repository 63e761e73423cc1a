#pragma once

#include "engine/ParamIDs.h"

namespace ostrel
{
/** The bands' names, as help texts and captions use them. */
inline const char* const bandNames[numBands] = { "Low", "Low Mid", "High Mid", "High" };
} // namespace ostrel
