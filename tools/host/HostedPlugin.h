#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tamber::host
{
/** A VST3 bundle loaded through JUCE's VST3 hosting, the way a host application loads it: what
    the tests and tools see of it is what a host sees. Message thread only, except process(). */
class HostedPlugin
{
public:
    /** Loads the bundle's plug-in; null with `error` set when that fails. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, juce::String& error,
                                               double sampleRate = 48000.0, int blockSize = 512);

    ~HostedPlugin();

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }
    const juce::PluginDescription& description() const noexcept { return pluginDescription; }

    /** The host's parameter ID of a plug-in parameter ID: its 31-bit string hash. */
    static juce::uint32 hostParameterId (const juce::String& parameterId) noexcept;

    /** The host's parameter for a plug-in parameter ID, or null. */
    juce::AudioProcessorParameter* parameter (const juce::String& parameterId) const;

    /** Sets a parameter from its text through the plug-in's own parser; false when unknown. */
    bool setParameterFromText (const juce::String& parameterId, const juce::String& text);

    /** The plug-in's current layout with the main input and output set to `channels` and every
        other bus (the side-chain) disabled: a host's layout for a plain mono or stereo track. */
    juce::AudioProcessor::BusesLayout mainLayout (const juce::AudioChannelSet& channels) const;

    /** Activates the plug-in with the given layout (the current one when empty). */
    bool prepare (double sampleRate, int blockSize, const juce::AudioProcessor::BusesLayout& layout = {});
    void release();

    /** The latency the plug-in reports now, asked of it directly as a VST3 host asks after
        activating it: JUCE's hosting caches the value and updates it only once the plug-in's
        latency notice has come through the message loop. */
    int reportedLatency() const;

    /** Processes one block in place; the buffer holds all input and output bus channels. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The host's state of the plug-in (JUCE's host format, holding both VST3 streams). */
    juce::MemoryBlock getState();
    void setState (const juce::MemoryBlock& state);

    /** The bytes the plug-in's VST3 component writes into a project, and restoring from them. */
    juce::MemoryBlock getComponentState();
    void setComponentState (const juce::MemoryBlock& componentState);

    /** Opens the plug-in's editor in a window of its own, as a host shows it; the plug-in then
        runs its messages on this thread. Needs an X display; false without one. */
    bool openEditor();
    void closeEditor();

    /** The host's window holding the open editor (null when closed); resizing it is the host
        resizing the plug-in's view, which asks the plug-in for its size constraint first. */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Runs the host's message loop for a while, delivering the plug-in's notices to the host. */
    static void pumpMessages (int milliseconds);

private:
    HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>, juce::PluginDescription);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::PluginDescription pluginDescription;
    juce::MidiBuffer midi;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool active = false;
};
} // namespace tamber::host
