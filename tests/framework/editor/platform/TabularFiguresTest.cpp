#include "editor/platform/TabularFigures.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // What tabular figures do to a typeface's digits:
    // Fonts.TabularFiguresGiveEveryDigitTheWidestDigitsAdvance.
    TEST (TabularFigures, OfNoTypefaceIsNone) { EXPECT_EQ (withTabularFigures (nullptr), nullptr); }
} // namespace
} // namespace tamber
