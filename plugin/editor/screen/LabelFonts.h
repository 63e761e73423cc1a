#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ostrel
{
/** tamber::labelFont by size and weight under the current skin, each made once. Message thread only. */
class LabelFonts
{
public:
    const juce::Font& get (float size, int weight) const;

private:
    struct Entry
    {
        float size;
        int weight, skin;
        juce::Font font;
    };
    mutable std::vector<Entry> fonts;
};
} // namespace ostrel
