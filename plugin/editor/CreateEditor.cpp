// The processor's editor is made here, with the editor, so that the engine's own sources include
// no editor header.

#include "editor/OstrelEditor.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "engine/OstrelProcessor.h"

namespace ostrel
{
juce::AudioProcessorEditor* OstrelProcessor::createEditor()
{
    tamber::forcedSkin() = tamber::Skin::black;
    return new OstrelEditor (*this);
}

void OstrelProcessor::prepareEditorAhead()
{
    // The first typeface of a process has JUCE read the system's whole font list (tens of ms, more
    // with many fonts installed): that is done while the host idles, not when the editor opens.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync ([] { tamber::prepareFonts(); });
}
} // namespace ostrel
