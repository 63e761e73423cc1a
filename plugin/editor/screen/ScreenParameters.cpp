/*
 * Binds the display's band thresholds and crossovers to the processor's parameters, each through a
 * ControlAttachment on its undo manager that drops non-finite values, and reads the bands' Solo
 * and Bypass switches. The constructor fills a shared slot order, thresholds first and crossovers
 * from slot 4, which both the parameter array and the attachment list follow.
 */
#include "editor/screen/ScreenParameters.h"

#include <cmath>

namespace ostrel
{
namespace
{
    // A missing switch reads as off.
    bool isOn (const juce::AudioParameterBool* p) { return p != nullptr && p->get(); }
} // namespace

ScreenParameters::ScreenParameters (OstrelProcessor& p, std::function<void (int band, float db)> onThreshold,
                                    std::function<void (int crossover, float hz)> onCrossover)
    : processor (p)
{
    // A host may send NaN (JUCE's client limits values with jlimit, which passes it): the last
    // finite value stays, so nothing paints or writes back from it.
    const auto bind =
        [this] (int slot, juce::RangedAudioParameter* parameter, std::function<void (float)> onValue)
    {
        parameters[(size_t) slot] = parameter;
        attachments.push_back (std::make_unique<tamber::ControlAttachment> (
            *parameter,
            [onValue] (float v)
            {
                if (std::isfinite (v))
                    onValue (v);
            },
            &processor.undoManager));
    };

    // Attachments are pushed in slot order, so their indices match the parameter slots only while
    // the thresholds fill slots 0 to 3.
    for (int band = 0; band < numBands; ++band)
        bind (band, processor.bandParams[band].threshold,
              [onThreshold, band] (float v) { onThreshold (band, v); });
    for (int i = 0; i < numCrossovers; ++i)
        bind (4 + i, processor.crossoverParams[i], [onCrossover, i] (float v) { onCrossover (i, v); });
}

void ScreenParameters::sendInitialUpdate()
{
    for (auto& a : attachments)
        a->sendInitialUpdate();
}

tamber::ControlAttachment& ScreenParameters::attachmentOf (ScreenHandle h) const
{
    // For example, crossover 1 maps to attachment 5, and band 2's threshold to attachment 2.
    const auto i = h.kind == ScreenHandle::Kind::crossover ? 4 + h.index : h.index;
    return *attachments[(size_t) i];
}

bool ScreenParameters::isSoloed (int band) const { return isOn (processor.bandParams[band].solo); }
bool ScreenParameters::isBypassed (int band) const { return isOn (processor.bandParams[band].bypass); }
} // namespace ostrel
