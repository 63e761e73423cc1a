// The processor's editor is made here, with the editor, so that the engine's own sources include
// no editor header.

#include "editor/OstrelEditor.h"
#include "editor/paint/Skins.h"
#include "engine/OstrelProcessor.h"

namespace ostrel
{
juce::AudioProcessorEditor* OstrelProcessor::createEditor()
{
    tamber::forcedSkin() = tamber::Skin::black;
    return new OstrelEditor (*this);
}
} // namespace ostrel
