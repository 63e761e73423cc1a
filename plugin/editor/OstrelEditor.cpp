#include "editor/OstrelEditor.h"

#include "engine/OstrelProcessor.h"

namespace ostrel
{
tamber::Accent OstrelEditor::productAccent()
{
    return { juce::Colour (0xff5ac8ff), juce::Colour (0xffff5ac8), juce::Colour (0xff1fb5cf),
             juce::Colour (0xffa6bfdf) };
}

OstrelEditor::OstrelEditor (OstrelProcessor& processorToUse)
    : tamber::TamberEditor (processorToUse, "Ostrel", productAccent(), baseWidth, baseHeight)
{
    finishSetup();
}

OstrelEditor::~OstrelEditor() = default;

void OstrelEditor::layoutContent (juce::Rectangle<int>) {}
} // namespace ostrel
