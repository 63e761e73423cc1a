// The process-wide objects of the editor framework are JUCE objects owned by JUCE's shutdown: they
// must be gone when JUCE has shut down, and come back when it starts again.
#include "editor/paint/Fonts.h"
#include "editor/paint/Shadows.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/SkinChoice.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    TEST (Shutdown, SettingsAreSavedAtShutdownAndReadAgainAfterwards)
    {
        juce::File file;
        {
            const juce::ScopedJuceInitialiser_GUI gui;
            file = uiSettings().getFile();
            ASSERT_FALSE (file.exists());
            uiSettings().setValue ("skin", "dark"); // left for the shutdown to save
        }
        ASSERT_TRUE (file.existsAsFile()) << "the settings object was saved and deleted by JUCE's shutdown";

        const juce::ScopedJuceInitialiser_GUI gui;
        EXPECT_EQ (readStoredSkin(), Skin::studio) << "a new settings object loads the file";
    }

    TEST (Shutdown, FontAndShadowCachesAreReleasedAndRebuilt)
    {
        juce::Typeface::Ptr kept;
        {
            const juce::ScopedJuceInitialiser_GUI gui;
            kept = geistTypeface (2);
            juce::Image image (juce::Image::ARGB, 40, 40, true);
            juce::Graphics g (image);
            juce::Path box;
            box.addRectangle (10.0f, 10.0f, 20.0f, 20.0f);
            drawShadowCached (g, box, juce::Colours::black, 4, { 0, 2 }, "test");
            EXPECT_EQ (shadowCacheSize(), 1u);
            EXPECT_GT (kept->getReferenceCount(), 1) << "the font cache holds the typeface";
        }
        EXPECT_EQ (kept->getReferenceCount(), 1) << "the font cache let go of its typefaces";
        EXPECT_EQ (shadowCacheSize(), 0u);

        const juce::ScopedJuceInitialiser_GUI gui;
        const auto again = geistTypeface (2);
        ASSERT_NE (again, nullptr);
        EXPECT_NE (again.get(), kept.get()) << "a new cache loads the typeface again";
        EXPECT_EQ (again->getStyle(), "SemiBold");
    }
} // namespace
} // namespace tamber
