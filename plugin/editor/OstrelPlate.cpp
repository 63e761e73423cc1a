/*
 * Builds and runs the band plate. The constructor binds the phase, slope and detection dropdowns
 * and the side-chain switch to processor parameters through attachments, creates a hidden row of
 * five knobs per band, and wires the band switch and the Solo and Bypass keys to whichever band is
 * current. showBand makes one row visible and resets the cached key state; a 15 Hz timer compares
 * the band's solo and bypass bits with what the keys last showed and repaints them only on a
 * change. resized places each child at fixed offsets from the panel and then calls onPanelMoved,
 * and paint draws the cached plate, the captions and a separator. The ratio step list is static,
 * shared by all plates and filled once.
 */
#include "editor/OstrelPlate.h"

#include "editor/BandNames.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Layout.h"
#include "editor/paint/PlatePainter.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/UiSettings.h"
#include "processor/NamedOperation.h"
#include "widgets/WheelSteps.h"

#include <cmath>
#include <limits>

namespace ostrel
{
namespace
{
    using tamber::vesk::Finish;

    // Passed to both preparePlate and drawPlate, so the texture that is prepared and the one that
    // is drawn come from the same seed.
    constexpr int textureSeed = 11;

    /** A child's place on the panel: offsets from its top-left corner (design units x 0.8) and size. */
    struct Placement
    {
        // Offsets stay fractional until placement, where the panel origin plus the offset is
        // rounded; sizes are whole pixels.
        float x, y;
        int width, height;
    };

    // Each offset is measured from panelBounds' top-left corner; the band switch, for example,
    // lands at panel x + round (8.8) = +9.
    constexpr Placement bandSwitchPlace { 8.8f, 36.8f, 82, 22 };
    constexpr Placement soloKeyPlace { 24.0f, 83.2f, 22, 22 };
    constexpr Placement bypassKeyPlace { 52.8f, 83.2f, 22, 22 };
    constexpr Placement phaseBoxPlace { 456.8f, 36.8f, 101, 22 };
    constexpr Placement slopeBoxPlace { 456.8f, 61.6f, 101, 22 };
    constexpr Placement detectionBoxPlace { 456.8f, 86.4f, 101, 22 };
    constexpr Placement sidechainSwitchPlace { 507.2f, 111.2f, 50, 22 };

    /** Knob j of a band's row: five columns 88.4 units apart, 120 units from the panel's left edge. */
    Placement knobPlace (int j)
    {
        // The subtracted 32 is half the knob's 64-pixel width, which centres the knob on its
        // column. For j = 0: (120 + 0.5 * 88.4) * 0.8 - 32 = 99.36. For j = 4 the left edge is at
        // 382.24 and the right edge at 446.24, which keeps the row left of the separator at 452.8.
        return { (120.0f + ((float) j + 0.5f) * 88.4f) * 0.8f - 32.0f, 27.2f - 12.0f, 64, 106 };
    }

    // A caption's x and y are offsets from the panel's corner; size and alpha go unchanged to
    // drawEngravedCaption.
    struct Caption
    {
        const char* text;
        float x, y, size, alpha;
    };

    // Split into two lists because paint draws the first list, then the separator, then the second
    // list; the second list holds the captions right of the separator.
    constexpr Caption captionsBeforeSeparator[] = { { "Band", 49.6f, 27.2f, 11.5f, 0.92f },
                                                    { "Solo", 35.2f, 120.0f, 10.5f, 0.6f },
                                                    { "Byp", 64.0f, 120.0f, 10.5f, 0.6f } };
    constexpr Caption captionsAfterSeparator[] = { { "Phase", 507.2f, 27.2f, 11.0f, 0.8f },
                                                   { "Ext SC", 480.8f, 125.6f, 11.0f, 0.8f } };

    struct BandKnob
    {
        const char* label;
        // A pointer to a member, so one table serves every band: addBandKnobs applies it to each
        // band's BandParameters.
        juce::AudioParameterFloat* BandParameters::*parameter;
        tamber::Knob::Style style;
        const char* help; // after the band's name
    };

    // The order of the entries is the knob index j used by getKnob and knobPlace, and ratioKnob
    // must point at the Ratio entry.
    const BandKnob bandKnobs[] = {
        { "Thresh", &BandParameters::threshold, tamber::Knob::Style::unipolar,
          " threshold: where this band starts compressing. Drag its diamond on the screen too" },
        { "Ratio", &BandParameters::ratio, tamber::Knob::Style::unipolar,
          " ratio: how strongly the band is compressed above the threshold" },
        { "Attack", &BandParameters::attack, tamber::Knob::Style::unipolar,
          " attack: how fast the band reacts to peaks" },
        { "Release", &BandParameters::release, tamber::Knob::Style::unipolar,
          " release: how fast the band's gain reduction recovers" },
        { "Gain", &BandParameters::gain, tamber::Knob::Style::bipolar,
          " gain: level of this band after compression. A narrow band (an octave or less) gets only part of "
          "it "
          "(Dynamic 12 dB about half; Shelf 24 dB or Crossover keep more)" },
    };
    // Only the knob at this index gets the ratio wheel steps and snapping in addBandKnobs.
    constexpr int ratioKnob = 1;

    // The help texts of the mode dropdowns, one a choice.
    const char* const phaseHelp[] = {
        "Phase Dynamic: the signal is untouched until a band acts (no crossover phase shift, no "
        "latency)",
        "Phase Crossover: classic Linkwitz-Riley split, no latency, but it turns the phase about "
        "180 degrees at each crossover, also at Mix 0. Not for one mic of several (snare with "
        "overheads): use Dynamic or Linear there",
        "Phase Linear: the same split with no phase turn (the bands sum back to the input). Adds "
        "about 96 ms of latency (the host compensates it); low bass notes get a little pre-echo "
        "when a band works hard"
    };
    // Like phaseHelp, these are handed to the ChoiceAttachment in the same order as the
    // parameter's choices.
    const char* const slopeHelp[] = {
        "Shelf slope 12 dB/oct (Dynamic mode): gentle, but narrow bands reach only part of their "
        "reduction and Gain",
        "Shelf slope 24 dB/oct (Dynamic mode): steeper, narrow bands keep more of their reduction "
        "and Gain"
    };
    const char* const detectionHelp[] = {
        "Detection Peak: the bands react to peaks (fast, precise)",
        "Detection RMS: the bands react to average level (smoother, less distortion on bass)"
    };

    // The constructor parses this with juce::Drawable::parseSVGPath to make the Solo key's icon.
    const char* const soloIconPath =
        "M16.2 7.6 C15.4 5.9 13.9 5 12 5 C9.6 5 7.9 6.4 7.9 8.4 C7.9 12.9 16.2 11.2 "
        "16.2 15.7 C16.2 17.8 14.4 19 12 19 C9.9 19 8.4 18 7.7 16.3";

    // Debug builds assert when the ID names a parameter that is not a choice parameter.
    juce::AudioParameterChoice& choiceParameter (OstrelProcessor& p, const juce::String& id)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter (id));
        jassert (choice != nullptr);
        return *choice;
    }

    // A function-local static, so it is one list for every plate. It stays empty until the first
    // addBandKnobs fills it.
    std::vector<float>& ratioStepList()
    {
        static std::vector<float> steps;
        return steps;
    }

    // A missing parameter counts as off. A normalised value of 0.5 or more counts as on, the same
    // test toggle uses.
    bool isOn (const juce::RangedAudioParameter* p) { return p != nullptr && p->getValue() >= 0.5f; }
} // namespace

//==============================================================================
const std::vector<float>& OstrelPlate::ratioSteps() { return ratioStepList(); }

// Distances are compared in normalised space. Each step is converted through the ratio parameter's
// own range, so the result is a value the knob can set directly.
float OstrelPlate::snapToRatioStep (const juce::RangedAudioParameter& ratio, float proposed)
{
    // Starting from proposed means an empty step list returns the proposed value unchanged.
    auto best = proposed;
    auto bestDistance = std::numeric_limits<float>::max();
    for (const auto r : ratioSteps())
    {
        const auto v = ratio.convertTo0to1 (r);
        // The comparison is strict, so on an exact tie the earlier, lower ratio wins.
        if (std::abs (v - proposed) < bestDistance)
        {
            best = v;
            bestDistance = std::abs (v - proposed);
        }
    }
    return best;
}

//==============================================================================
OstrelPlate::OstrelPlate (OstrelProcessor& p)
    : bandSwitch ({ "1", "2", "3", "4" }, "Band")
    , soloKey (juce::Drawable::parseSVGPath (soloIconPath), "Solo")
    , bypassKey (tamber::powerIcon(), "Bypass band")
    , sidechainSwitch ({ "OFF", "ON" }, "External sidechain")
    , processor (p)
    , phaseAttachment (phaseBox, choiceParameter (p, ParamIDs::phaseMode), &p.undoManager,
                       juce::StringArray (phaseHelp, juce::numElementsInArray (phaseHelp)))
    , slopeAttachment (slopeBox, choiceParameter (p, ParamIDs::slope), &p.undoManager,
                       juce::StringArray (slopeHelp, juce::numElementsInArray (slopeHelp)))
    , detectionAttachment (detectionBox, choiceParameter (p, ParamIDs::detection), &p.undoManager,
                           juce::StringArray (detectionHelp, juce::numElementsInArray (detectionHelp)))
    , sidechainAttachment (sidechainSwitch, *p.apvts.getParameter (ParamIDs::externalSc), &p.undoManager)
{
    // The widgets ask the plate for the finish each time they need it, so a change of
    // currentFinish reaches them without reassigning anything.
    const auto finishOfPlate = [this] { return finish(); };
    bandSwitch.finish = finishOfPlate;
    phaseBox.finish = finishOfPlate;
    slopeBox.finish = finishOfPlate;
    detectionBox.finish = finishOfPlate;
    sidechainSwitch.finish = finishOfPlate;

    tamber::setHelp (
        sidechainSwitch,
        "Ext SC: the bands react to the plugin's own input (OFF) or to the track you send to its "
        "sidechain input (ON, inputs 3/4), split at the same crossovers. The reduction still lands on "
        "this track. With ON and nothing routed in, nothing is compressed");

    // Read from the parameter on every call, so the box shows the current choice followed by
    // "/oct".
    slopeBox.text = [this]
    {
        const auto& slope = choiceParameter (processor, ParamIDs::slope);
        return slope.choices[slope.getIndex()] + "/oct";
    };

    // The band is shown first and reported afterwards. showBand itself never calls onBandChange,
    // so selecting a band from outside does not echo back.
    bandSwitch.onSelect = [this] (int band)
    {
        showBand (band);
        if (onBandChange)
            onBandChange (band);
    };
    tamber::setHelp (bandSwitch, "Band: which band the plate edits (or click the band on the screen)");

    // These lambdas index by currentBand when they are called, so after showBand the keys follow
    // the new band without being rewired.
    soloKey.isOn = [this] { return isOn (processor.bandParams[currentBand].solo); };
    bypassKey.isOn = [this] { return isOn (processor.bandParams[currentBand].bypass); };
    soloKey.onClick = [this]
    { toggle (*processor.bandParams[currentBand].solo, "Solo band", "Unsolo band"); };
    bypassKey.onClick = [this]
    { toggle (*processor.bandParams[currentBand].bypass, "Bypass band", "Enable band"); };

    // The knobs are added as children before the fixed controls, so those controls sit above the
    // knobs in z-order.
    addBandKnobs();

    for (auto* c : std::initializer_list<juce::Component*> { &bandSwitch, &soloKey, &bypassKey, &phaseBox,
                                                             &slopeBox, &detectionBox, &sidechainSwitch })
        addAndMakeVisible (c);

    // This needs every knob to exist already, because showBand dereferences each one; it also
    // primes the keys through timerCallback.
    showBand (0);
    startTimerHz (15);
}

// Stops polling before the members that timerCallback reads are destroyed.
OstrelPlate::~OstrelPlate() { stopTimer(); }

void OstrelPlate::addBandKnobs()
{
    for (int band = 0; band < numBands; ++band)
    {
        for (int j = 0; j < knobsPerBand; ++j)
        {
            const auto& entry = bandKnobs[j];
            // The member pointer picks this band's parameter. The snap lambda below captures this
            // reference.
            auto& parameter = *(processor.bandParams[band].*entry.parameter);
            auto& knob = knobs[(size_t) band][(size_t) j];
            knob =
                std::make_unique<tamber::Knob> (parameter, &processor.undoManager, entry.label, entry.style);
            addChildComponent (*knob);

            if (j == ratioKnob)
            {
                // Only the first plate built fills the list, from its ratio range's end. With an
                // end of 20, for example, the list is 1, 1.5, 2, 2.5, 3, 4, 6, 8, …, 20. The 0.001
                // allowance keeps the end itself in the list when the stored float sits just below
                // it.
                if (ratioStepList().empty())
                {
                    const auto end = parameter.getNormalisableRange().end;
                    ratioStepList() = { 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f };
                    for (auto r = 6.0f; r <= end + 0.001f; r += 2.0f)
                        ratioStepList().push_back (r);
                }
                // The mouse wheel walks the list. Drags are snapped to the nearest step, and the
                // snap ignores its second argument.
                knob->wheelStep = tamber::wheel::list (ratioStepList());
                knob->snap = [&parameter] (float proposed, float)
                { return snapToRatioStep (parameter, proposed); };
            }
            // The help text is the band's name followed by the entry's text, for example the name
            // then " threshold: …".
            tamber::setHelp (*knob, bandNames[band] + juce::String (entry.help));
        }
    }
}

// A plate with no currentFinish set draws purple.
Finish OstrelPlate::finish() const { return currentFinish ? currentFinish() : Finish::purple; }

void OstrelPlate::toggle (juce::RangedAudioParameter& parameter, const char* nameWhenOff,
                          const char* nameWhenOn)
{
    // Writes the opposite state. Solo that is on, for example, is set to 0 and the undo step is
    // named nameWhenOn, "Unsolo band".
    const auto on = parameter.getValue() >= 0.5f;
    {
        // One undo step under the key's own name; the gesture begins no transaction of its own.
        const tamber::NamedOperation operation (processor.apvts, on ? nameWhenOn : nameWhenOff);
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (on ? 0.0f : 1.0f);
        parameter.endChangeGesture();
    }
    // Repaints the keys at once instead of waiting up to a fifteenth of a second for the next
    // poll.
    timerCallback();
}

void OstrelPlate::showBand (int band)
{
    // Out-of-range input is clamped, so with four bands 7 becomes 3 and -1 becomes 0.
    currentBand = juce::jlimit (0, numBands - 1, band);
    bandSwitch.setSelected (currentBand);
    // Every row is placed at the same spots, so only the current band's row may be visible.
    for (int b = 0; b < numBands; ++b)
        for (auto& knob : knobs[(size_t) b])
            knob->setVisible (b == currentBand);

    const juce::String name (bandNames[currentBand]);
    tamber::setHelp (soloKey, "Solo: hear only the " + name + " band (pressed in = soloed)");
    tamber::setHelp (bypassKey, "Bypass: no compression in the " + name +
                                    " band, its Gain still applies (pressed in = bypassed)");

    // The bits range over 0..3, so -1 never matches and the next timerCallback is forced to
    // repaint the keys.
    soloBypassBits = -1;
    timerCallback();
}

void OstrelPlate::timerCallback()
{
    const auto& band = processor.bandParams[currentBand];
    // Solo on with bypass off gives 2; both on gives 3.
    const auto bits = (isOn (band.solo) ? 2 : 0) | (isOn (band.bypass) ? 1 : 0);
    if (bits == soloBypassBits)
        return;
    soloBypassBits = bits;
    soloKey.repaint();
    bypassKey.repaint();
}

//==============================================================================
void OstrelPlate::resized()
{
    // The band display computes the panel's top edge with the same call.
    panelBounds = tamber::layoutRow (getLocalBounds(), { 702.0f }, 166.0f, 18.0f).front();
    // Prepares the texture for the new size and finish before the next paint needs it.
    tamber::preparePlate (*this, panelBounds, static_cast<int> (finish()), textureSeed);

    const auto place = [this] (juce::Component& c, Placement at)
    {
        c.setBounds (juce::roundToInt ((float) panelBounds.getX() + at.x),
                     juce::roundToInt ((float) panelBounds.getY() + at.y), at.width, at.height);
    };
    place (bandSwitch, bandSwitchPlace);
    place (soloKey, soloKeyPlace);
    place (bypassKey, bypassKeyPlace);
    place (phaseBox, phaseBoxPlace);
    place (slopeBox, slopeBoxPlace);
    place (detectionBox, detectionBoxPlace);
    place (sidechainSwitch, sidechainSwitchPlace);
    // Hidden rows are placed too, so showBand never needs a new layout.
    for (auto& row : knobs)
        for (int j = 0; j < knobsPerBand; ++j)
            place (*row[(size_t) j], knobPlace (j));

    if (onPanelMoved)
        onPanelMoved();
}

// Points outside the panel are not hits, so clicks there go to what lies beneath, such as the band
// display.
bool OstrelPlate::hitTest (int x, int y) { return panelBounds.contains (x, y); }

void OstrelPlate::paint (juce::Graphics& g)
{
    // Repaints that miss the panel and a 32-pixel margin around it draw nothing here.
    if (! g.clipRegionIntersects (panelBounds.expanded (32)))
        return;

    tamber::drawPlate (plateCache, g, *this, panelBounds, static_cast<int> (finish()), textureSeed);

    // Captions and the separator lie inside the panel's 19-pixel border, so a clip that reaches
    // only that border needs just the plate drawn above.
    if (! g.clipRegionIntersects (panelBounds.reduced (19)))
        return;

    const auto px = (float) panelBounds.getX(), py = (float) panelBounds.getY();
    const auto caption = [&] (const Caption& c)
    { tamber::drawEngravedCaption (g, c.text, px + c.x, py + c.y, c.size, c.alpha, 0.0f); };

    for (const auto& c : captionsBeforeSeparator)
        caption (c);

    // The separator is a dark 1-pixel line with a faint light line one pixel to its right. It
    // stands between the knob row and the mode dropdowns, which start at 456.8.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (px + 452.8f, py + 24.0f, 1.0f, 84.8f));
    g.setColour (juce::Colour (235, 235, 242).withAlpha (0.12f));
    g.fillRect (juce::Rectangle<float> (px + 453.8f, py + 24.0f, 1.0f, 84.8f));

    for (const auto& c : captionsAfterSeparator)
        caption (c);
}
} // namespace ostrel
