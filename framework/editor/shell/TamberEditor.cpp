/*
 * Implements the editor shell: a Content of fixed design size, scaled to the window by an affine
 * transform, plus a constrainer and timers that settle the window size after host or corner
 * resizes. resized sets the transform and the saved scale, switches to the software renderer for a
 * live resize and arms aspectTimer. keepAspect then snaps the size back to the design aspect and
 * the limits once the mouse is up, and acceptSize ends the live resize and restores the renderer.
 * parentSyncTimer re-asserts the size when the host window drifts from it. The skin and the
 * look-and-feel belong to the process, so a skin choice walks openEditors and re-lays out each
 * one.
 */
#include "editor/shell/TamberEditor.h"

#include "editor/paint/ClipRectanglePainting.h"
#include "editor/paint/Colours.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Skins.h"
#include "editor/paint/Textures.h"
#include "editor/paint/UiSettings.h"
#include "editor/platform/RenderingLibraries.h"
#include "editor/shell/DesktopServices.h"
#include "editor/shell/NoDefaultFocusTraverser.h"
#include "editor/shell/SharedLookAndFeel.h"
#include "editor/shell/SkinChoice.h"
#include "processor/TamberProcessor.h"

#include <cmath>

namespace tamber
{
namespace
{
    // Every editor of the process: a skin chosen in one of them re-lays out all.
    juce::Array<TamberEditor*> openEditors;

    // Applies to width and height alike: a 600×400 design allows 360×240 up to 1800×1200.
    constexpr float minimumScale = 0.6f, maximumScale = 3.0f;
    constexpr int aspectDelayMs = 180;
    constexpr int parentSyncDelayMs = 250;
    // A relative tolerance on the ratio: for a 3:2 design, 1000×668 is 0.2 % off and passes, while
    // 1000×680 is about 2 % off and gets corrected.
    constexpr double aspectTolerance = 0.004;
    const juce::String softwareRenderer { "Software Renderer" };

    // Clamps to the limits: 0.5 gives 0.6 and 3.5 gives 3.0.
    float limitScale (float s) { return s < minimumScale ? minimumScale : juce::jmin (maximumScale, s); }

    juce::RangedAudioParameter* bypassParameterOf (TamberProcessor& processor)
    {
        // nullptr when the processor's bypass parameter is not a RangedAudioParameter.
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
    }
} // namespace

//==============================================================================
TamberEditor::Content::Content()
    : noise (makeNoiseImage (128))
{
    // Every branch of paint fills the whole component, which is what lets the editor skip its own
    // fill beneath it.
    setOpaque (true);
}

void TamberEditor::Content::resized()
{
    if (layout)
        layout (getLocalBounds());
}

void TamberEditor::Content::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();

    if (isCurrentSkin (Skin::black))
    {
        g.fillAll (colours::nearBlack);
        return;
    }

    if (isCurrentSkin (Skin::instrument))
    {
        paintInstrumentFrame (g);
        return;
    }

    // Any other skin gets a vertical base gradient, two faint radial accent glows (one near the
    // top left, one rising from the bottom right) and tiled noise over all of it.
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (p.surface1, 0.0f, 0.0f, p.surface0, 0.0f, h, false));
    g.fillAll();
    g.setGradientFill (juce::ColourGradient (p.accent.primary.withAlpha (0.1f), 0.18f * w, 0.05f * h,
                                             juce::Colours::transparentBlack, 0.18f * w, 0.75f * h, true));
    g.fillAll();
    g.setGradientFill (juce::ColourGradient (p.accent.secondary.withAlpha (0.06f), 0.9f * w, h,
                                             juce::Colours::transparentBlack, 0.9f * w, 0.35f * h, true));
    g.fillAll();
    g.setTiledImageFill (noise, 0, 0, 1.0f);
    g.fillAll();
}

void TamberEditor::Content::paintInstrumentFrame (juce::Graphics& g) const
{
    const auto& p = currentPalette();
    g.fillAll (p.editorBackground);

    const auto fx = frame.getX(), fy = frame.getY(), fw = frame.getWidth(), fh = frame.getHeight();
    // The frame is empty before the first instrument layout or in a tiny content, and then only
    // the background shows.
    if (fw <= 0.0f || fh <= 0.0f)
        return;

    g.setColour (juce::Colours::black.withAlpha (0.1f));
    // Drawn in layers: a faint shadow 10 units down and 2 wider on each side, a surface0 lip 6
    // units below, the surface3 face, and a 1-unit highlight kept 14 units in from the rounded
    // corners.
    g.fillRoundedRectangle (fx - 2.0f, fy + 10.0f, juce::jmax (0.0f, fw + 4.0f), juce::jmax (0.0f, fh),
                            14.0f);
    g.setColour (p.surface0);
    g.fillRoundedRectangle (fx, fy + 6.0f, fw, fh, 14.0f);
    g.setColour (p.surface3);
    g.fillRoundedRectangle (fx, fy, fw, fh, 14.0f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRect (fx + 14.0f, fy + 1.0f, juce::jmax (0.0f, fw - 28.0f), 1.0f);

    g.setColour (p.textTertiary);
    // Three dots in an L shape, 9 units in from the bottom-right corner and 5 apart.
    for (const auto& [dx, dy] : { std::pair { 0.0f, 0.0f }, { -5.0f, 0.0f }, { 0.0f, -5.0f } })
    {
        const juce::Point<float> centre (fx + fw - 9.0f + dx, fy + fh - 9.0f + dy);
        g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (centre));
    }
}

//==============================================================================
void TamberEditor::Constrainer::checkBounds (juce::Rectangle<int>& bounds,
                                             const juce::Rectangle<int>& previous,
                                             const juce::Rectangle<int>& limits, bool isStretchingTop,
                                             bool isStretchingLeft, bool isStretchingBottom,
                                             bool isStretchingRight)
{
    // During the editor's own corner drag, the base class enforces both the aspect ratio and the
    // limits.
    if (isCornerDrag && isCornerDrag())
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom,
                                                       isStretchingRight);
        return;
    }

    // For any other resize, the ratio is cleared for the base call, so only the limits apply and
    // keepAspect restores the aspect later; the ratio is then put back for the next corner drag.
    const auto aspect = getFixedAspectRatio();
    setFixedAspectRatio (0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, false, false, false, false);
    setFixedAspectRatio (aspect);
}

//==============================================================================
TamberEditor::TamberEditor (TamberProcessor& processorToUse, const juce::String& title, Accent productAccent,
                            int width, int height)
    : juce::AudioProcessorEditor (processorToUse)
    , processor (processorToUse)
    , baseWidth (width)
    , baseHeight (height)
    , accent (productAccent)
    , lookAndFeel (sharedLookAndFeel())
    , header (processorToUse, title)
    , footer (content)
    , bypassChip ("Bypass", bypassParameterOf (processorToUse), &processorToUse.undoManager)
    , deltaChip ("Delta")
    , matchChip ("Match")
    , matchLabelTimer ([this] { updateMatchLabel(); })
    , aspectTimer ([this] { keepAspect(); })
    , parentSyncTimer ([this] { syncToParent(); })
    , stateRestoreRepaint (*this, processorToUse.apvts.state, [this] { stateRestored(); })
{
    pinRenderingLibraries();
    // As a keyboard focus container, the editor is where TabFocusEntry and the traverser look for
    // controls.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    applySkin (skinToApply(), accent);
    applyPaletteColours (*lookAndFeel);
    setLookAndFeel (lookAndFeel.get());
    // Windows that are not children of the editor, such as menus and alerts, fall back to the
    // default look-and-feel, so it is set to the shared one as well.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    openEditors.add (this);

    addAndMakeVisible (content);
    content.addAndMakeVisible (header);
    content.addAndMakeVisible (footer);

    bypassChip.icon = powerIcon();
    bypassChip.showIcon = true;
    bypassChip.redWhenOn = true;
    setHelp (bypassChip, "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
    // Alt-click toggles matched bypass and refreshes the caption at once rather than waiting for
    // the timer.
    bypassChip.onAltClick = [this]
    {
        processor.toggleMatchedBypass();
        updateMatchLabel();
    };
    footer.addItem (&bypassChip, 96);

    setHelp (deltaChip, "Delta: listen to what the effect adds or removes (wet minus dry)");
    deltaChip.on = processor.deltaEnabled.load();
    // Setting the animation target to the current state makes the chip open already in place,
    // without animating.
    deltaChip.onAnim.target = deltaChip.on ? 1.0f : 0.0f;
    deltaChip.onToggle = [this] (bool on) { processor.deltaEnabled.exchange (on); };
    footer.addItem (&deltaChip, 84);

    setHelp (matchChip, "Match: level the effect to the input's loudness for a fair bypass A/B");
    matchChip.on = processor.matchEnabled.load();
    matchChip.onAnim.target = matchChip.on ? 1.0f : 0.0f;
    matchChip.onToggle = [this] (bool on)
    {
        // Turning Match on or off also ends any matched bypass in progress.
        processor.matchedBypass = false;
        processor.matchEnabled.exchange (on);
        updateMatchLabel();
    };
    footer.addItem (&matchChip, 104);

    // The match gain changes on the processor's side, so the caption is polled four times a
    // second.
    matchLabelTimer.startTimerHz (4);

    header.onScaleChosen = [this] (float scale)
    {
        // Clamped to the limits: a choice of 2.0 on a 600-wide design gives 1200.
        const auto s = juce::jlimit (minimumScale, maximumScale, scale);
        setSize (juce::roundToInt ((float) baseWidth * s), juce::roundToInt ((float) baseHeight * s));
    };
    header.onSkinChosen = [this] (Skin skin) { applyChosenSkin (skin); };

    // Until this is set, Content::resized does nothing; the first layout comes when finishSetup
    // sizes the content.
    content.layout = [this] (juce::Rectangle<int> bounds) { layoutShell (bounds); };
}

TamberEditor::~TamberEditor()
{
    // The editor lets go of the look-and-feel before the shared_ptr member releases it. The
    // default is cleared only when no editor is left, because any others still use the shared
    // instance.
    setLookAndFeel (nullptr);
    openEditors.removeFirstMatchingValue (this);
    if (openEditors.isEmpty())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // Stopped here, before the members are destroyed, so no timer callback reaches them
    // afterwards.
    parentSyncTimer.stopTimer();
    aspectTimer.stopTimer();
    matchLabelTimer.stopTimer();
}

int TamberEditor::getOpenEditorCount() noexcept { return openEditors.size(); }

void TamberEditor::applyChosenSkin (Skin skin)
{
    // The choice is stored even while a skin is forced, but the skin actually applied is the
    // forced one.
    storeSkinChoice (skin);
    applySkin (forcedSkin().value_or (skin), accent);
    applyPaletteColours (*lookAndFeel);

    // The palette and the look-and-feel are the process's: every open editor takes the skin.
    for (auto* editor : openEditors)
    {
        // resized re-runs layoutShell, since the frame and the areas depend on the skin.
        editor->content.resized();
        editor->sendLookAndFeelChange();
        editor->content.repaint();
    }
}

bool TamberEditor::isWithinSizeLimits (int width, int height) const
{
    // Rounded the same way as the constrainer's limits in finishSetup, so both agree on what is in
    // range.
    return width >= juce::roundToInt (baseWidth * minimumScale) &&
           height >= juce::roundToInt (baseHeight * minimumScale) &&
           width <= juce::roundToInt (baseWidth * maximumScale) &&
           height <= juce::roundToInt (baseHeight * maximumScale);
}

std::unique_ptr<juce::ComponentTraverser> TamberEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<NoDefaultFocusTraverser>();
}

void TamberEditor::paint (juce::Graphics& g)
{
    // The content is opaque and paints all it covers. Where its pixels are whole device pixels (so no
    // edge inside it leaves a pixel partly covered), nothing of this fill shows through it.
    if (const auto state = softwareRendererState (g);
        state && mapsOntoWholePixels (content.getTransform().followedBy (state->toDevice)))
        g.excludeClipRegion (content.getBoundsInParent());

    g.fillAll (isCurrentSkin (Skin::black) ? colours::nearBlack : currentPalette().editorBackground);
}

//==============================================================================
void TamberEditor::finishSetup()
{
    setOpaque (true);
    // The design size sets the fixed ratio that a corner drag keeps.
    constrainer.setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    constrainer.setSizeLimits (
        juce::roundToInt (baseWidth * minimumScale), juce::roundToInt (baseHeight * minimumScale),
        juce::roundToInt (baseWidth * maximumScale), juce::roundToInt (baseHeight * maximumScale));
    // Only a mouse button held directly on the editor's own resizable corner counts as a corner
    // drag.
    constrainer.isCornerDrag = [this]
    { return resizableCorner != nullptr && resizableCorner->isMouseButtonDown (false); };
    setConstrainer (&constrainer);
    setResizable (true, true);

    // The content always stays at design size; the transform set in resized does all the scaling.
    content.setSize (baseWidth, baseHeight);

    // A saved scale outside the limits is clamped before it is used.
    const auto s = limitScale (processor.getUiScale());
    setSize (juce::roundToInt ((float) baseWidth * s), juce::roundToInt ((float) baseHeight * s));
    // Gives keepAspect a baseline for judging which dimension a later host resize changed.
    lastAcceptedSize = { getWidth(), getHeight() };
}

void TamberEditor::resized()
{
    const auto w = getWidth(), h = getHeight();

    // A zero-size window has no scale: the content and the saved scale stay as they were.
    if (w <= 0 || h <= 0)
        return;

    // Beyond the largest scale the content stays at it, centred: in a window a host keeps larger than
    // the limits, the content's own repaints cost no more than at the largest size.
    const auto s = juce::jmin (maximumScale, (float) h / (float) baseHeight, (float) w / (float) baseWidth);
    content.setTransform (juce::AffineTransform::scale (s).translated (
        std::floor (0.5f * ((float) w - s * (float) baseWidth)),
        std::floor (0.5f * ((float) h - s * (float) baseHeight))));

    // A host may set any size: the editor asks for one within the limits, and the scale it
    // reopens at stays within them.
    processor.setUiScale (limitScale (s));

    // When paintScale is not positive, no live resize starts, and only a size outside the limits
    // schedules a correction.
    if (paintScale <= 0.0f)
    {
        if (! isWithinSizeLimits (w, h))
            aspectTimer.startTimer (aspectDelayMs);
        return;
    }

    // The first resize of a live resize switches to the software renderer when one is available
    // and not already in use; acceptSize restores the saved engine.
    if (! liveResize)
    {
        liveResize = true;

        if (auto* peer = getPeer())
        {
            const auto index = peer->getAvailableRenderingEngines().indexOf (softwareRenderer);
            if (index >= 0 && index != peer->getCurrentRenderingEngine())
            {
                savedRenderer = peer->getCurrentRenderingEngine();
                peer->setCurrentRenderingEngine (index);
            }
        }
    }

    // Each resize restarts the timer, so keepAspect runs 180 ms after the last resize.
    aspectTimer.startTimer (aspectDelayMs);
}

void TamberEditor::keepAspect()
{
    aspectTimer.stopTimer();

    // A button still held down may mean the resize is still going on, so the check is put off.
    if (DesktopServices::isMouseButtonDownNow && DesktopServices::isMouseButtonDownNow())
    {
        aspectTimer.startTimer (aspectDelayMs);
        return;
    }

    // Set by the previous correction that the host had not yet taken; the editor now adopts the
    // host's bounds before judging the size.
    if (checkParentAfterCorrection)
    {
        checkParentAfterCorrection = false;
        if (auto* parent = getParentComponent(); parent != nullptr && parent->getLocalBounds() != getBounds())
            setBounds (parent->getLocalBounds());
    }

    const auto w = getWidth(), h = getHeight();
    const juce::Point<int> size (w, h);
    const auto baseAspect = (double) baseWidth / (double) baseHeight;

    const auto offAspect =
        h > 0 && std::abs (((double) w / (double) h) / baseAspect - 1.0) >= aspectTolerance;

    // lastCorrectedSize keeps the same size from being corrected twice: if the host puts the
    // window back to a size already corrected once, that size is accepted.
    if (h > 0 && (offAspect || ! isWithinSizeLimits (w, h)) && size != lastCorrectedSize)
    {
        lastCorrectedSize = size;
        // The dimension that changed most since the last accepted size decides the scale. From an
        // accepted 600×400, a host size of 900×420 gives rw 0.5 and rh 0.05, so the width sets the
        // scale at 1.5, giving 900×600. With nothing accepted yet, the width decides.
        const auto rw = lastAcceptedSize.x > 0 ? std::abs ((double) w / lastAcceptedSize.x - 1.0) : 1.0;
        const auto rh = lastAcceptedSize.y > 0 ? std::abs ((double) h / lastAcceptedSize.y - 1.0) : 0.0;
        const auto scale =
            limitScale (rw >= rh ? (float) w / (float) baseWidth : (float) h / (float) baseHeight);

        setSize (juce::roundToInt ((float) baseWidth * scale), juce::roundToInt ((float) baseHeight * scale));

        // A host that has taken the corrected size already leaves nothing to check: the size is final
        // now, not after another round behind the frames painted in between (after a huge host size
        // those wait seconds for the display to take in the huge frame before them).
        if (auto* parent = getParentComponent(); parent != nullptr && parent->getLocalBounds() != getBounds())
        {
            // The host has not followed the correction yet, so the parent's bounds are checked
            // first when keepAspect next runs.
            checkParentAfterCorrection = true;
            return;
        }
        // The resized triggered by setSize may have restarted the timer; stopping it here makes
        // this the final round.
        aspectTimer.stopTimer();
    }

    // Reached when the size is within tolerance, after a correction the host has taken, or at a
    // size that was already corrected once.
    acceptSize();
}

void TamberEditor::acceptSize()
{
    const juce::Point<int> size (getWidth(), getHeight());
    lastAcceptedSize = size;
    liveResize = false;

    if (auto* peer = getPeer(); peer != nullptr && savedRenderer >= 0)
        peer->setCurrentRenderingEngine (savedRenderer);
    savedRenderer = -1;

    content.repaint();
}

// Debounced, so a burst of parent size changes leads to a single sync 250 ms after the last one.
void TamberEditor::parentSizeChanged() { parentSyncTimer.startTimer (parentSyncDelayMs); }

void TamberEditor::syncToParent()
{
    parentSyncTimer.stopTimer();

    auto* parent = getParentComponent();
    // During a live resize, keepAspect decides the size instead.
    if (parent == nullptr || liveResize)
        return;

    const juce::Point<int> parentSize (parent->getWidth(), parent->getHeight());
    // A difference of up to 2 units in each direction is treated as rounding and left alone.
    if (std::abs (parentSize.x - getWidth()) <= 2 && std::abs (parentSize.y - getHeight()) <= 2)
        return;
    // A parent size already synced once is not pushed again, so a host that keeps its own size is
    // not pressed over and over.
    if (parentSize == lastParentSize)
        return;

    lastParentSize = parentSize;
    const auto w = getWidth(), h = getHeight();
    // setSize with an unchanged size does nothing, so stepping one unit away and back makes the
    // editor report its size to the host.
    setSize (w, h + 1);
    setSize (w, h);
}

//==============================================================================
void TamberEditor::layoutShell (juce::Rectangle<int> bounds)
{
    auto area = bounds;

    if (isCurrentSkin (Skin::instrument))
    {
        // The instrument frame sits 12 units in at the sides, 10 from the top and 16 from the
        // bottom; the area inside is a further 14 in at the sides and 4 at top and bottom. A
        // 600×400 content gets the frame (12, 10, 576×374) and the area (26, 14, 548×366).
        content.frame = juce::Rectangle<int> (bounds.getX() + 12, bounds.getY() + 10,
                                              juce::jmax (0, bounds.getWidth() - 24),
                                              juce::jmax (0, bounds.getHeight() - 26))
                            .toFloat();
        const auto frame = content.frame.toNearestInt();
        area = { frame.getX() + 14, frame.getY() + 4, juce::jmax (0, frame.getWidth() - 28),
                 juce::jmax (0, frame.getHeight() - 8) };
    }
    else
    {
        // Other skins draw no frame.
        content.frame = {};
    }

    // Header and footer heights are capped by what is left, so a tiny area never goes negative.
    header.setBounds (area.removeFromTop (juce::jmin (52, area.getHeight())));
    footer.setBounds (area.removeFromBottom (juce::jmin (32, area.getHeight())));
    layoutContent (area);
}

void TamberEditor::updateMatchLabel()
{
    const auto m = processor.matchEnabled.load();

    if (matchChip.on != m)
    {
        matchChip.on = m;
        matchChip.onAnim.target = m ? 1.0f : 0.0f;
        matchChip.repaint();
    }

    juce::String text ("Match");

    if (m)
    {
        // Rounded to 0.5 dB steps: -2.3 becomes -2.5 and the caption reads "Match -2.5"; zero
        // reads "Match 0.0".
        const auto g = std::round (processor.matchGainDb.load() * 2.0f) * 0.5f;
        text << " " << (g > 0.0f ? "+" : g < 0.0f ? "-" : "") << juce::String (std::abs (g), 1);
    }

    // Repaints only when the caption changes, since this runs four times a second.
    if (matchChip.text != text)
    {
        matchChip.text = text;
        matchChip.repaint();
    }
}
} // namespace tamber
