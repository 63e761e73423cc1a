// Linked into test executables that use gtest_main: JUCE's message manager for the whole run.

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
