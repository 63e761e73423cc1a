#pragma once

#include "editor/screen/ScreenHandle.h"
#include "engine/OstrelProcessor.h"
#include "widgets/ControlAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ostrel
{
/** The band display's hold on the processor's parameters: the four bands' thresholds and the three
    crossovers, each bound through a ControlAttachment on the processor's undo manager (in that
    order), and the bands' Solo and Bypass switches as the display reads them. A value that is not a
    number reaches no callback: the last finite one stays. */
class ScreenParameters
{
public:
    ScreenParameters (OstrelProcessor& processor, std::function<void (int band, float db)> onThreshold,
                      std::function<void (int crossover, float hz)> onCrossover);

    /** Calls the callbacks with every parameter's value: the thresholds, then the crossovers. */
    void sendInitialUpdate();

    juce::RangedAudioParameter& thresholdParameter (int band) const { return *parameters[(size_t) band]; }
    juce::RangedAudioParameter& crossoverParameter (int i) const { return *parameters[(size_t) (4 + i)]; }
    juce::Range<float> crossoverRange (int i) const
    {
        return crossoverParameter (i).getNormalisableRange().getRange();
    }
    /** The attachment a handle's gestures go through. */
    tamber::ControlAttachment& attachmentOf (ScreenHandle h) const;

    bool isSoloed (int band) const;
    bool isBypassed (int band) const;

private:
    OstrelProcessor& processor;
    std::array<juce::RangedAudioParameter*, 7> parameters {};
    std::vector<std::unique_ptr<tamber::ControlAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE (ScreenParameters)
};
} // namespace ostrel
