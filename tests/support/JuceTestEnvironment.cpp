// Linked into every test executable: JUCE's message manager for the whole run, and the
// framework's product identity for tests that build processors in-process.

#include "processor/ProductInfo.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
class JuceEnvironment : public testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info { "Tamber Test Delay", "1.0.12" };
    return info;
}
