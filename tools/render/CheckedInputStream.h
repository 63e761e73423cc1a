#pragma once

#include <juce_core/juce_core.h>

namespace tamber::render
{
/** A file input stream that remembers when a read returned fewer bytes than asked for. JUCE's
    audio readers fill such gaps with silence and report success: this is how a file that holds
    less than its header claims is found. */
class CheckedInputStream final : public juce::InputStream
{
public:
    explicit CheckedInputStream (std::unique_ptr<juce::FileInputStream> source);

    bool hadShortRead() const noexcept { return shortRead; }
    void clearShortRead() noexcept { shortRead = false; }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    int read (void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

private:
    std::unique_ptr<juce::FileInputStream> source;
    bool shortRead = false;
};
} // namespace tamber::render
