#pragma once

#include "editor/analyzer/AnalyzerReader.h"
#include "editor/paint/AnimatedValue.h"
#include "editor/paint/FrameDelta.h"
#include "editor/platform/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace tamber
{
/** The level spectrum of the processor's input (pre) and output (post) as filled curves over a
    logarithmic frequency axis, optionally with its own grid and labels. Refreshed with the display; what
    it shows, freeze, speed, range and slope come from the process-wide analyzer settings, which its
    settings menu edits. Mouse clicks pass through it to its owner, which reports the hover position.
*/
class SpectrumAnalyzer : public juce::Component
{
public:
    /** Either FIFO may be null; both given ones are enabled at once. */
    SpectrumAnalyzer (AnalyzerFifo* pre, AnalyzerFifo* post);
    ~SpectrumAnalyzer() override;

    void setRanges (float minHz, float maxHz, float bottomDb, float topDb);
    void setShowGrid (bool shouldShowGrid);
    void setCurveAlpha (float alpha);

    /** The pointer's x (analyzer coordinates) while the owner reports a hover, else empty: the
        peak-hold line fades in and out with it.
    */
    void setHoverX (std::optional<float> x);

    /** Show mode, Freeze, speed, range and slope; the actions set the process-wide settings. */
    juce::PopupMenu createSettingsMenu() const;

    /** A display refresh at the timestamp (seconds). */
    void onFrame (double timestampSeconds);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Parts of the analyzer hidden by other components (its own coordinates): its repaints leave them
        out. Assigned by the owner.
    */
    juce::RectangleList<int> coveredArea;

    /** Whether each curve is shown, from the show mode and which FIFOs exist. */
    bool isPreShown() const;
    bool isPostShown() const;

    /** The level span's bottom in force: top - range when a range is set, else the own bottom. */
    float getEffectiveBottomDb() const;
    float yForDb (float db) const;
    float xForHz (float hz) const;

    int getNumPoints() const noexcept { return numPoints; }
    /** The hover highlight's strength, 0 .. 1. */
    float getHoverStrength() const noexcept { return hoverFade.current; }
    const AnalyzerReader& getPostReader() const noexcept { return postReader; }

private:
    // What the last repaint showed of the process-wide settings that change the picture by themselves.
    struct PaintedSettings
    {
        int showMode = 0;
        float rangeDb = 0.0f;

        bool operator!= (const PaintedSettings& other) const
        {
            return showMode != other.showMode || rangeDb != other.rangeDb;
        }
    };

    // What a paint shows of the curves, to repaint from one frame to the next only what differs.
    struct Picture
    {
        bool preShown = false, postShown = false;
        float preAlive = 0.0f, postAlive = 0.0f, hover = 0.0f;
        std::vector<float> pre, post, peak; // the levels of the curves drawn (empty when not drawn)

        bool sameStyle (const Picture& other) const
        {
            return preShown == other.preShown && postShown == other.postShown && preAlive == other.preAlive &&
                   postAlive == other.postAlive && pre.size() == other.pre.size() &&
                   post.size() == other.post.size() && peak.size() == other.peak.size();
        }
    };

    // How strongly a paint shows each curve: 0 for one not shown.
    struct CurveAlphas
    {
        float pre = 0.0f, post = 0.0f;
        bool hovered = false;
    };

    /** How strongly the curves and the hover line show now. */
    CurveAlphas shownAlphas() const;
    /** The engine whose peaks the hover line follows: the post curve's when it is shown. */
    const SpectrumEngine& hoverEngine() const;
    /** The curves' parts that reach the area: in the clip of that area, or only within the device
        rectangles given (a group of a frame's clip rectangles, the area their bounds).
    */
    void paintCurves (juce::Graphics& g, juce::Rectangle<int> area, CurveAlphas alphas,
                      const std::vector<juce::Rectangle<int>>* deviceRectangles) const;
    /** The curve of the signal shown in front: a gradient under it, an outline of the accent along it;
        within the device rectangles when they are given, as paintCurves. */
    void paintMainCurve (juce::Graphics& g, const std::vector<float>& curve, float alpha, float from,
                         float to, const std::vector<juce::Rectangle<int>>* deviceRectangles) const;
    /** The outline Graphics::strokePath fills for the open curve over fromX .. toX. */
    juce::Path curveOutline (juce::Graphics& g, const std::vector<float>& levels, float width, float fromX,
                             float toX) const;
    /** The curve through the points that reach fromX .. toX, open or closed along the bottom. */
    juce::Path curvePath (const std::vector<float>& levels, bool closed, float fromX, float toX) const;
    /** The highest y of the points curvePath takes for fromX .. toX. */
    float highestPoint (const std::vector<float>& levels, float fromX, float toX) const;
    void paintGrid (juce::Graphics& g) const;
    void repaintUncovered();
    /** Component::isShowing, with whether the window is minimised asked a few times a second. */
    bool isShownOnScreen();
    void takePicture (Picture& picture) const;
    void repaintChanges (const Picture& before, const Picture& now);
    /** Merges the rectangles (left to right) in place until a few are left, and lists them. */
    juce::RectangleList<int> mergedIntoFewRectangles (std::vector<juce::Rectangle<int>>& groups);

    std::optional<float> hoverX;
    AnimatedValue hoverFade { 0.0f, 0.0f, 120.0f };
    float minHz = 20.0f, maxHz = 20000.0f;
    float bottomDb = -84.0f, topDb = 6.0f;
    AnalyzerReader preReader, postReader;
    bool showGrid = true;
    float curveAlpha = 1.0f;
    int numPoints = 0;
    bool curvesChangedLastFrame = false;
    FrameDelta frameDelta;
    const juce::ComponentPeer* minimisedPeer = nullptr;
    juce::uint32 minimisedCheckedAt = 0;
    bool minimised = false;
    PaintedSettings paintedSettings;
    Picture lastPicture, picture;
    std::vector<juce::Rectangle<int>> changedGroups; // repaintChanges' groups, kept for their capacity
    std::vector<juce::int64> mergeGrowths;           // mergedIntoFewRectangles', likewise

    std::optional<FrameClock> vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
} // namespace tamber
