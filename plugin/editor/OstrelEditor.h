#pragma once

#include "editor/TamberEditor.h"

namespace ostrel
{
class OstrelProcessor;

/** The compressor's editor on the framework shell. */
class OstrelEditor : public tamber::TamberEditor
{
public:
    explicit OstrelEditor (OstrelProcessor& processor);
    ~OstrelEditor() override;

    void layoutContent (juce::Rectangle<int> area) override;

    static constexpr int baseWidth = 960, baseHeight = 640;

    /** The product's accent colours. */
    static tamber::Accent productAccent();
};
} // namespace ostrel
