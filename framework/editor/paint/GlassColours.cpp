/*
 * Builds each finish's fourteen-colour table once, as a function-local static, and hands out
 * references to it, so callers may keep them.
 */
#include "editor/paint/GlassColours.h"

namespace tamber
{
namespace
{
    // Copies the ARGB values in list order into colours; a list must hold at most fourteen values,
    // and slots it does not reach keep the default Colour.
    GlassColours makeTable (std::initializer_list<juce::uint32> argb)
    {
        GlassColours table;
        size_t i = 0;
        for (auto value : argb)
            table.colours[i++] = juce::Colour (value);
        return table;
    }
} // namespace

const GlassColours& glassColours (int finish)
{
    static const auto black =
        makeTable ({ 0xff18181b, 0xff0a0a0c, 0xff111114, 0xffe8eaf0, 0xffd6d8de, 0xffcbcbd0, 0xff4d4d52,
                     0xff1b1b1e, 0xff070709, 0xff8c8c92, 0xff36363c, 0xff0c0c0e, 0xff070709, 0xff141416 });
    static const auto purple =
        makeTable ({ 0xff201940, 0xff120e26, 0xff191334, 0xffded2ff, 0xffaac3ff, 0xffc4b8f2, 0xff4b3f86,
                     0xff1a1533, 0xff07060d, 0xff8d84b3, 0xff3a3360, 0xff0d0b18, 0xff07060f, 0xff141127 });
    // Only 1 selects purple, the value of Finish::purple; every other value gets black.
    return finish == 1 ? purple : black;
}
} // namespace tamber
