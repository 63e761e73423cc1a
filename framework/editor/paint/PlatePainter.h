#pragma once

#include "editor/paint/GlassColours.h"
#include "editor/paint/PlateCache.h"
#include "editor/paint/PlateRandom.h"
#include "editor/platform/BackgroundRenders.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The widget set's plates: chamfered metal panels with a dark textured inner face, bevels, four screws
// and a drop shadow, designed in units of 0.8 component pixels.

namespace tamber
{
/** Draws the plate in the bounds (component coordinates), rendering it into the cache first when the
    size, finish, seed or physical scale (beyond 0.01) changed. The image reaches 32 pixels beyond the
    bounds on every side, for the shadow.
*/
void drawPlate (PlateCache& cache, juce::Graphics& g, const juce::Component& component,
                juce::Rectangle<int> bounds, int finish, int seed);

/** For a component not yet showing (an editor being built), starts rendering on a worker thread the
    plate drawPlate will draw for the bounds, so that the first paint finds it ready.
*/
void preparePlate (const juce::Component& component, juce::Rectangle<int> bounds, int finish, int seed);

/** The whole plate image for a plate of width x height component pixels at the scale (image pixels per
    component pixel), with the light centre in component pixels and the chamfer in design units.
*/
juce::Image paintPlateBody (int width, int height, float scale, int finish, int seed,
                            juce::Point<float> lightCentre, float chamfer,
                            const PreparedImage* faceTexture = nullptr);

/** The texture paintPlateBody stretches over the plate's inner face (when not given it). */
juce::Image paintPlateFaceTexture (int width, int height, float scale, int finish, int seed);

/** Fills the image with the inner face of innerWidth x innerHeight design units at pixelsPerUnit. */
void paintPlateTexture (juce::Image& image, float innerWidth, float innerHeight, float pixelsPerUnit,
                        int finish, PlateRandom& random);

/** A hex-socket screw, turned by its index. */
void paintScrew (juce::Graphics& g, juce::Point<float> centre, int index, const GlassColours& colours);

/** The octagon of the rectangle with its corners cut by the chamfer. */
juce::Path chamferedRect (juce::Rectangle<float> r, float chamfer);
} // namespace tamber
