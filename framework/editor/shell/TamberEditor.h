#pragma once

#include "editor/paint/Accent.h"
#include "editor/paint/LiveResizeScale.h"
#include "editor/platform/TimedCallback.h"
#include "editor/shell/FooterBar.h"
#include "editor/shell/HeaderBar.h"
#include "editor/shell/LookAndFeel.h"
#include "editor/shell/StateRestoreRepaint.h"
#include "editor/shell/TabFocusEntry.h"
#include "widgets/ToggleChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tamber
{
class TamberProcessor;

/** The framework's editor shell, from which every product editor derives. It owns a content
    component of the product's design size, scaled as a whole to the window, with the header bar at
    its top and the footer bar (Bypass, Delta, Match) at its bottom; it sets up the skin and the
    look-and-feel, keeps the window at the design aspect ratio within 0.6 to 3 times the design
    size, and reopens at the last scale. The product adds its components to `content`, lays them
    out in layoutContent and calls finishSetup last. Message thread only. */
class TamberEditor : public juce::AudioProcessorEditor, public LiveResizeScale
{
public:
    /** The fixed-size component that holds the header, the footer and the product's components. */
    class Content : public juce::Component
    {
    public:
        Content();

        void paint (juce::Graphics& g) override;
        void resized() override;

        std::function<void (juce::Rectangle<int>)> layout;
        juce::Rectangle<float> frame; // the instrument skin's device frame; empty under the others
        juce::Image noise;

    private:
        void paintInstrumentFrame (juce::Graphics& g) const;
    };

    /** Size and aspect rules: the editor's own corner keeps the aspect ratio and the limits, a host's
        resize only the limits (the editor brings the aspect back itself afterwards). */
    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

        std::function<bool()> isCornerDrag;
    };

    TamberEditor (TamberProcessor& processor, const juce::String& title, Accent accent, int baseWidth,
                  int baseHeight);
    ~TamberEditor() override;

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;

    /** The product lays out its own components in the area (design units of the content). */
    virtual void layoutContent (juce::Rectangle<int> area) = 0;

    /** Called after a state restore replaced the processor's state tree, once the editor has been
        asked to repaint: the product takes up the editor properties the restored state holds. */
    virtual void stateRestored() {}

    /** Number of editors open in this process. */
    static int getOpenEditorCount() noexcept;

    TamberProcessor& processor;
    const int baseWidth, baseHeight;

protected:
    /** Called last by the product editor's constructor: limits, aspect ratio and the saved scale. */
    void finishSetup();

    /** The Match chip's state and caption from the processor. */
    void updateMatchLabel();

    /** Brings the window back to the design aspect and within the size limits after a host resize,
        or accepts its size. */
    void keepAspect();

    /** Re-asserts the editor's size when the host window differs from it by more than 2 units. */
    void syncToParent();

    /** Takes the size as final: the live resize ends and the content repaints at the new scale. */
    void acceptSize();

public:
    const Accent accent;

private:
    std::shared_ptr<LookAndFeel> lookAndFeel;

public:
    Content content;
    HeaderBar header;
    FooterBar footer;
    Constrainer constrainer;
    ToggleChip bypassChip, deltaChip, matchChip;

private:
    void layoutShell (juce::Rectangle<int> bounds);
    void applyChosenSkin (Skin skin);
    bool isWithinSizeLimits (int width, int height) const;

    TimedCallback matchLabelTimer;
    juce::Point<int> lastAcceptedSize, lastCorrectedSize;
    bool checkParentAfterCorrection = false;
    int savedRenderer = -1;
    TimedCallback aspectTimer;
    TimedCallback parentSyncTimer;
    juce::Point<int> lastParentSize;
    TabFocusEntry tabFocusEntry { *this };
    StateRestoreRepaint stateRestoreRepaint;

    JUCE_DECLARE_NON_COPYABLE (TamberEditor)
};
} // namespace tamber
