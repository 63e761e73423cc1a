/*
 * Loads a VST3 bundle through JUCE's VST3 format and wraps the instance with what a host does to
 * it: finding parameters by hashed ID, setting bus layouts, activating, processing, saving state
 * and showing the editor. load takes the first type the bundle reports and builds the wrapper
 * through the private constructor. prepare must come before process; the active flag pairs prepare
 * with release, so releaseResources is called only once per activation. Component state is taken
 * out of, or wrapped into, the XML state format that JUCE's host uses.
 */
#include "HostedPlugin.h"

#include "XDisplayGuard.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace tamber::host
{
std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, juce::String& error,
                                                  double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    // An empty list covers both an unreadable bundle and one with no VST3 classes; either way the
    // caller gets the path in `error`.
    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    // Only the first reported type is used; on failure JUCE fills `error` and null is returned.
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        return {};

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), *types[0]));
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> p, juce::PluginDescription d)
    : plugin (std::move (p))
    , pluginDescription (std::move (d))
{
}

HostedPlugin::~HostedPlugin()
{
    // The editor is destroyed while the instance it belongs to still exists; release then
    // deactivates only if prepare left the plug-in active.
    closeEditor();
    release();
}

bool HostedPlugin::openEditor()
{
    // Calling it again keeps the open window and reports success.
    if (editor != nullptr)
        return true;
    if (! prepareXDisplay())
        return false;

    editor.reset (plugin->createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    // The short message pump lets the new window and the plug-in's first messages be handled
    // before the caller goes on.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpMessages (50);
    return true;
}

void HostedPlugin::closeEditor()
{
    // Deleted while still on the desktop: removing it first upsets the embedded window. The hosted
    // editor tells the plug-in instance itself.
    editor.reset();
}

juce::uint32 HostedPlugin::hostParameterId (const juce::String& parameterId) noexcept
{
    juce::uint32 hash = 0;
    // For "ab": 0*31+97 = 97, then 97*31+98 = 3105; unsigned arithmetic wraps modulo 2^32, and the
    // mask keeps 31 bits.
    for (auto p = parameterId.getCharPointer(); ! p.isEmpty();)
        hash = hash * 31 + (juce::uint32) p.getAndAdvance();
    return hash & 0x7fffffffu;
}

juce::AudioProcessorParameter* HostedPlugin::parameter (const juce::String& parameterId) const
{
    // Hosted parameters give their host ID as decimal text, so the hash is compared as a string,
    // for example "3105".
    const auto wanted = juce::String (hostParameterId (parameterId));

    // Parameters that are not hosted VST3 ones are skipped; the first match is returned.
    for (auto* p : plugin->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wanted)
                return p;

    return nullptr;
}

bool HostedPlugin::setParameterFromText (const juce::String& parameterId, const juce::String& text)
{
    auto* p = parameter (parameterId);
    if (p == nullptr)
        return false;

    // The plug-in turns the text into a normalised value itself, so units and ranges follow its
    // own parser.
    p->setValueNotifyingHost (p->getValueForText (text));
    return true;
}

juce::AudioProcessor::BusesLayout HostedPlugin::mainLayout (const juce::AudioChannelSet& channels) const
{
    auto layout = plugin->getBusesLayout();

    // Bus 0 of each direction gets `channels` and every later bus is disabled; the number of buses
    // stays the same.
    for (auto* buses : { &layout.inputBuses, &layout.outputBuses })
        for (int i = 0; i < buses->size(); ++i)
            buses->getReference (i) = i == 0 ? channels : juce::AudioChannelSet::disabled();

    return layout;
}

bool HostedPlugin::prepare (double sampleRate, int blockSize, const juce::AudioProcessor::BusesLayout& layout)
{
    // A second prepare first deactivates the plug-in, so it never gets prepareToPlay twice without
    // a release in between.
    release();

    // An empty layout keeps the current one; if the plug-in refuses the layout, false is returned
    // and the plug-in stays inactive.
    if (! layout.inputBuses.isEmpty() || ! layout.outputBuses.isEmpty())
        if (! plugin->setBusesLayout (layout))
            return false;

    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    active = true;
    return true;
}

void HostedPlugin::release()
{
    if (active)
        plugin->releaseResources();
    active = false;
}

int HostedPlugin::reportedLatency() const
{
    struct Component : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions (visitor);

    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    // Without a VST3 component or its IAudioProcessor, this falls back to JUCE's cached value.
    if (visitor.component == nullptr ||
        visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, (void**) &processor) !=
            Steinberg::kResultOk ||
        processor == nullptr)
        return juce::jmax (0, plugin->getLatencySamples());

    const auto latency = (int) processor->getLatencySamples();
    // queryInterface added a reference, which is dropped here once the value has been read;
    // negative values are clamped to 0.
    processor->release();
    return juce::jmax (0, latency);
}

void HostedPlugin::process (juce::AudioBuffer<float>& buffer)
{
    // Cleared on every block, so no MIDI goes in and whatever the plug-in wrote last time is
    // dropped.
    midi.clear();
    plugin->processBlock (buffer, midi);
}

juce::MemoryBlock HostedPlugin::getState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void HostedPlugin::setState (const juce::MemoryBlock& state)
{
    plugin->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock HostedPlugin::getComponentState()
{
    // JUCE's host keeps each VST3 stream base64-encoded in an XML document.
    const auto state = getState();
    juce::MemoryBlock component;
    // Returns an empty block when the state is not XML or has no IComponent child.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (const auto* stream = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (stream->getAllSubText());
    return component;
}

void HostedPlugin::setComponentState (const juce::MemoryBlock& componentState)
{
    // Only the component stream is written; the state holds no controller stream.
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    setState (state);
}

void HostedPlugin::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace tamber::host
