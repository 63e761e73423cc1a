/*
 * Fills paths and rectangles through the software renderer's saved state, reusing JUCE's edge
 * tables and clip regions, but with filler classes that hand runs of whole pixels in one colour to
 * blendRun. Each public function fetches the state with softwareRendererSavedState and falls back
 * to the plain Graphics call when the renderer, clip or brush is not served. Otherwise it builds a
 * coverage source and passes it, with the state, to fillInRuns. fillInRuns picks RunSolidFill or
 * RunLinearGradientFill by brush and by ARGB or RGB format, then drives the filler through the
 * source's iterate. The coverage sources are a clipped edge table, FloatRectangleCover over the
 * clip's rectangles, or EdgeTableWithin, which limits an edge table to given rectangles through
 * WithinRectangles.
 */
#include "editor/platform/RunFills.h"

#include "editor/platform/PixelRuns.h"
#include "editor/platform/RendererState.h"

namespace tamber
{
namespace
{
    using Regions = juce::RenderingHelpers::ClipRegions<juce::RenderingHelpers::SoftwareRendererSavedState>;

    /** EdgeTableFillers::SolidColour<PixelType, false> with its runs blended by blendRun. */
    template <typename PixelType>
    class RunSolidFill
    {
    public:
        // Holds a reference to the bitmap data, so the data must outlive the filler; fillInRuns
        // keeps both in the same scope.
        RunSolidFill (const juce::Image::BitmapData& destination, juce::PixelARGB colourToFill)
            : data (destination)
            , colour (colourToFill)
        {
        }

        // Must come before any pixel or line call for a row, because at() offsets from the row
        // pointer stored here.
        void setEdgeTableYPos (int y) noexcept { line = data.getLinePointer (y); }
        // Partial coverage of one pixel: the colour is blended with the edge table's alpha, from 0
        // to 255.
        void handleEdgeTablePixel (int x, int alpha) const noexcept
        {
            at (x)->blend (colour, (juce::uint32) alpha);
        }
        void handleEdgeTablePixelFull (int x) const noexcept { at (x)->blend (colour); }
        // Alpha is folded into the colour once, so run() blends the whole span with one colour.
        // For example, alpha 128 on an opaque colour halves its alpha, and the run then takes the
        // blend path instead of the set path.
        void handleEdgeTableLine (int x, int width, int alpha) const noexcept
        {
            auto p = colour;
            p.multiplyAlpha (alpha);
            run (at (x), p, width);
        }
        void handleEdgeTableLineFull (int x, int width) const noexcept { run (at (x), colour, width); }
        // Steps through the rows itself, moving the row pointer by the stride instead of calling
        // setEdgeTableYPos each time; the colour is scaled once for every row.
        void handleEdgeTableRectangle (int x, int y, int width, int height, int alpha) noexcept
        {
            auto p = colour;
            p.multiplyAlpha (alpha);
            for (setEdgeTableYPos (y); --height >= 0; line += data.lineStride)
                run (at (x), p, width);
        }
        // multiplyAlpha with 255 leaves the colour as it is, so the full rectangle can share the
        // partial one's loop.
        void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept
        {
            handleEdgeTableRectangle (x, y, width, height, 255);
        }

    private:
        // Address of column x in the current row. pixelStride can exceed sizeof (PixelType), so
        // the step is counted in bytes.
        PixelType* at (int x) const noexcept
        {
            return reinterpret_cast<PixelType*> (line + x * data.pixelStride);
        }

        // Chooses how a run is written. blendRun only receives a translucent colour over pixels
        // packed exactly sizeof (PixelType) apart, which the stride test checks.
        void run (PixelType* dest, juce::PixelARGB c, int width) const noexcept
        {
            if (c.getAlpha() >= 0xff || data.pixelStride != (int) sizeof (PixelType))
            {
                // JUCE replaces opaque runs, and blends pixel by pixel where pixels are not packed.
                for (auto* p = reinterpret_cast<juce::uint8*> (dest); --width >= 0; p += data.pixelStride)
                    c.getAlpha() >= 0xff ? reinterpret_cast<PixelType*> (p)->set (c)
                                         : reinterpret_cast<PixelType*> (p)->blend (c);
                return;
            }
            blendRun (dest, c, width);
        }

        const juce::Image::BitmapData& data;
        const juce::PixelARGB colour;
        // Start of the current row; stays null until setEdgeTableYPos is first called.
        juce::uint8* line = nullptr;
    };

    /** EdgeTableFillers::Gradient<PixelType, GradientPixelIterators::Linear>, with the runs of a vertical
        gradient (one colour a row) blended by blendRun. */
    template <typename PixelType>
    class RunLinearGradientFill : private juce::RenderingHelpers::GradientPixelIterators::Linear
    {
    public:
        // Linear takes the index of the last colour, hence numColours - 1. The colour table comes
        // from createLookupTable in fillInRuns and must outlive the filler.
        RunLinearGradientFill (const juce::Image::BitmapData& destination,
                               const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                               const juce::PixelARGB* colours, int numColours)
            : Linear (gradient, transform, colours, numColours - 1)
            , data (destination)
        {
        }

        // setY lets the Linear iterator work out the row. For a vertical gradient this yields
        // linePix, which every pixel of the row shares.
        void setEdgeTableYPos (int y) noexcept
        {
            line = data.getLinePointer (y);
            setY (y);
        }
        void handleEdgeTablePixel (int x, int alpha) const noexcept
        {
            at (x)->blend (getPixel (x), (juce::uint32) alpha);
        }
        void handleEdgeTablePixelFull (int x) const noexcept { at (x)->blend (getPixel (x)); }
        // Partly covered runs never reach blendRun: each pixel takes its own gradient colour at
        // the given alpha. Alpha 255 or more is sent to the full path, which may use blendRun.
        void handleEdgeTableLine (int x, int width, int alpha) const noexcept
        {
            if (alpha >= 0xff)
            {
                handleEdgeTableLineFull (x, width);
                return;
            }
            for (auto* p = reinterpret_cast<juce::uint8*> (at (x)); --width >= 0; p += data.pixelStride)
                reinterpret_cast<PixelType*> (p)->blend (getPixel (x++), (juce::uint32) alpha);
        }
        // Only a vertical gradient over packed pixels has one colour across the whole run, so only
        // then is the run handed to blendRun. Otherwise each pixel is blended with getPixel for
        // its own column.
        void handleEdgeTableLineFull (int x, int width) const noexcept
        {
            if (vertical && data.pixelStride == (int) sizeof (PixelType))
            {
                blendRun (at (x), linePix, width);
                return;
            }
            for (auto* p = reinterpret_cast<juce::uint8*> (at (x)); --width >= 0; p += data.pixelStride)
                reinterpret_cast<PixelType*> (p)->blend (getPixel (x++));
        }
        // Unlike RunSolidFill, this goes row by row through setEdgeTableYPos, so that setY updates
        // the gradient for each row.
        void handleEdgeTableRectangle (int x, int y, int width, int height, int alpha) noexcept
        {
            while (--height >= 0)
            {
                setEdgeTableYPos (y++);
                handleEdgeTableLine (x, width, alpha);
            }
        }
        // Alpha 255 sends each row on to handleEdgeTableLineFull.
        void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept
        {
            handleEdgeTableRectangle (x, y, width, height, 255);
        }

    private:
        PixelType* at (int x) const noexcept
        {
            return reinterpret_cast<PixelType*> (line + x * data.pixelStride);
        }

        const juce::Image::BitmapData& data;
        juce::uint8* line = nullptr;
    };

    /** The context's brush over what the iterator covers, as the software renderer fills it; false when
        the brush or the target is not one the run fillers serve. */
    template <typename Iterator>
    bool fillInRuns (const juce::RenderingHelpers::SoftwareRendererSavedState& state, Iterator& covered)
    {
        // Image is a reference-counted handle, so this copy still writes into the state's own
        // pixels.
        auto target = state.image;
        const auto format = target.getFormat();
        // Only these two formats have a PixelType filler here; any other format makes the caller
        // fall back.
        if (format != juce::Image::ARGB && format != juce::Image::RGB)
            return false;
        // Read-write access lasts for this call. Both fillers hold references to this object.
        const juce::Image::BitmapData data (target, juce::Image::BitmapData::readWrite);
        const auto& fill = state.fillType;

        // A colour brush goes to RunSolidFill, whose pixel type is chosen by the image format.
        if (fill.isColour())
        {
            const auto colour = fill.colour.getPixelARGB();
            if (format == juce::Image::ARGB)
            {
                RunSolidFill<juce::PixelARGB> filler (data, colour);
                covered.iterate (filler);
            }
            else
            {
                RunSolidFill<juce::PixelRGB> filler (data, colour);
                covered.iterate (filler);
            }
            return true;
        }

        // Radial gradients and all other brushes are declined before anything is drawn, so the
        // caller's fallback cannot paint twice.
        if (! fill.isGradient() || fill.gradient->isRadial)
            return false;

        // As SavedStateBase::fillShape passes the gradient on.
        auto gradient = *fill.gradient;
        gradient.multiplyOpacity (fill.getOpacity());
        // The half-pixel shift matches JUCE's own offset. For a transform that only translates,
        // the points are moved and the transform is cleared, so the lookup table and Linear work
        // without a matrix.
        auto t = state.transform.getTransformWith (fill.transform).translated (-0.5f, -0.5f);
        if (t.isOnlyTranslation())
        {
            gradient.point1.applyTransform (t);
            gradient.point2.applyTransform (t);
            t = {};
        }
        juce::HeapBlock<juce::PixelARGB> colours;
        // createLookupTable fills the colours and returns their count, which bounds the table that
        // the filler indexes.
        const auto numColours = gradient.createLookupTable (t, colours);
        if (format == juce::Image::ARGB)
        {
            RunLinearGradientFill<juce::PixelARGB> filler (data, gradient, t, colours, numColours);
            covered.iterate (filler);
        }
        else
        {
            RunLinearGradientFill<juce::PixelRGB> filler (data, gradient, t, colours, numColours);
            covered.iterate (filler);
        }
        return true;
    }

    /** What RectangleListRegion's (private) SubRectangleIteratorFloat hands a filler: a rectangle with
        antialiased edges within each rectangle of a clip. */
    class FloatRectangleCover
    {
    public:
        // Keeps a reference to the clip list, which must outlive the cover.
        // FloatRectangleRasterisingInfo splits the area into whole-pixel bounds and the alphas of
        // its partly covered edges.
        FloatRectangleCover (const juce::RectangleList<int>& clipList, juce::Rectangle<float> area)
            : clip (clipList)
            , f (area)
        {
        }

        template <class Renderer>
        void iterate (Renderer& r) const noexcept
        {
            // Each clip rectangle is filled on its own. Rectangles that the area's outer bounds do
            // not overlap are skipped.
            for (auto& i : clip)
            {
                if (! (f.totalBottom > i.getY() && f.totalTop < i.getBottom() && f.totalRight > i.getX() &&
                       f.totalLeft < i.getRight()))
                    continue;
                // In a one-pixel-wide area the left and right edges share a column, so it is drawn
                // as a single column.
                if (f.isOnePixelWide())
                    iterateOnePixelWide (r, i);
                else
                    iterateWide (r, i);
            }
        }

    private:
        template <class Renderer>
        void iterateOnePixelWide (Renderer& r, juce::Rectangle<int> i) const noexcept
        {
            const auto clipTop = i.getY(), clipBottom = i.getBottom();
            // The partly covered top row is drawn only when it lies inside this clip rectangle.
            if (f.topAlpha != 0 && f.totalTop >= clipTop)
            {
                r.setEdgeTableYPos (f.totalTop);
                r.handleEdgeTablePixel (f.left, f.topAlpha);
            }
            // The whole rows, clipped to the rectangle. For example, whole rows 3 to 7 and clip
            // rows 5 to 10 give y1 5 and y2 7: a column of two pixels.
            const auto y1 = juce::jmax (clipTop, f.top), y2 = juce::jmin (f.bottom, clipBottom);
            if (y2 - y1 > 0)
                r.handleEdgeTableRectangleFull (f.left, y1, 1, y2 - y1);
            // f.bottom is the first row below the whole rows, so it holds the bottom edge's
            // partial coverage.
            if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            {
                r.setEdgeTableYPos (f.bottom);
                r.handleEdgeTablePixel (f.left, f.bottomAlpha);
            }
        }

        template <class Renderer>
        void iterateWide (Renderer& r, juce::Rectangle<int> i) const noexcept
        {
            const auto clipLeft = i.getX(), clipRight = i.getRight();
            const auto clipTop = i.getY(), clipBottom = i.getBottom();
            // These are the whole columns clipped to the rectangle. clippedWidth is zero or
            // negative when the clip holds only edge columns, and then no line is drawn.
            const auto clippedLeft = juce::jmax (f.left, clipLeft);
            const auto clippedWidth = juce::jmin (f.right, clipRight) - clippedLeft;
            // totalLeft is the partly covered column left of the whole ones, and f.right is the
            // partly covered column after them. Each is drawn only inside this clip rectangle.
            const auto doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
            const auto doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

            // The antialiased top or bottom row: its corners and the line between them.
            const auto edgeRow = [&] (int y, int alpha, int leftCorner, int rightCorner)
            {
                r.setEdgeTableYPos (y);
                if (doLeftAlpha)
                    r.handleEdgeTablePixel (f.totalLeft, leftCorner);
                if (clippedWidth > 0)
                    r.handleEdgeTableLine (clippedLeft, clippedWidth, alpha);
                if (doRightAlpha)
                    r.handleEdgeTablePixel (f.right, rightCorner);
            };

            if (f.topAlpha != 0 && f.totalTop >= clipTop)
                edgeRow (f.totalTop, f.topAlpha, f.getTopLeftCornerAlpha(), f.getTopRightCornerAlpha());

            const auto y1 = juce::jmax (clipTop, f.top), y2 = juce::jmin (f.bottom, clipBottom);
            const auto h = y2 - y1;
            // A single whole row is drawn as pixels and a line. Taller spans use the rectangle
            // calls, so that fillers can step through rows themselves.
            if (h == 1)
            {
                r.setEdgeTableYPos (y1);
                if (doLeftAlpha)
                    r.handleEdgeTablePixel (f.totalLeft, f.leftAlpha);
                if (clippedWidth > 0)
                    r.handleEdgeTableLineFull (clippedLeft, clippedWidth);
                if (doRightAlpha)
                    r.handleEdgeTablePixel (f.right, f.rightAlpha);
            }
            else if (h > 1)
            {
                if (doLeftAlpha)
                    r.handleEdgeTableRectangle (f.totalLeft, y1, 1, h, f.leftAlpha);
                if (clippedWidth > 0)
                    r.handleEdgeTableRectangleFull (clippedLeft, y1, clippedWidth, h);
                if (doRightAlpha)
                    r.handleEdgeTableRectangle (f.right, y1, 1, h, f.rightAlpha);
            }

            // The bottom edge row, drawn only when it lies above the clip rectangle's bottom.
            if (f.bottomAlpha != 0 && f.bottom < clipBottom)
                edgeRow (f.bottom, f.bottomAlpha, f.getBottomLeftCornerAlpha(),
                         f.getBottomRightCornerAlpha());
        }

        // This comes from deviceClipRectangleList in fillRectInRuns and must outlive the cover.
        const juce::RectangleList<int>& clip;
        const juce::RenderingHelpers::FloatRectangleRasterisingInfo f;
    };

    /** The most rectangles fillPathInRunsWithin fills from one edge table. */
    constexpr int maximumRectanglesWithin = 64;

    /** A filler's calls passed on only within the rectangles (disjoint, at most maximumRectanglesWithin):
        in each row, the columns of the rectangles that cover it. */
    template <typename Filler>
    class WithinRectangles
    {
    public:
        WithinRectangles (Filler& f, const std::vector<juce::Rectangle<int>>& r)
            : inner (f)
            , rectangles (r)
        {
        }

        // Rebuilds the spans for this row from the rectangles that cover it. A row that no
        // rectangle covers is not passed on, and the calls that follow find no span and are
        // dropped.
        void setEdgeTableYPos (int y) noexcept
        {
            numSpans = 0;
            for (const auto& r : rectangles)
                if (y >= r.getY() && y < r.getBottom())
                    spans[numSpans++] = { r.getX(), r.getRight() };
            if (numSpans > 0)
                inner.setEdgeTableYPos (y);
        }
        void handleEdgeTablePixel (int x, int alpha) noexcept
        {
            if (contains (x))
                inner.handleEdgeTablePixel (x, alpha);
        }
        void handleEdgeTablePixelFull (int x) noexcept
        {
            if (contains (x))
                inner.handleEdgeTablePixelFull (x);
        }
        // Each span clips the run separately. Because the rectangles are disjoint, no pixel is
        // passed on twice. For example, a run at 10 of width 20 with spans [0, 15) and [25, 40)
        // gives runs 10 to 15 and 25 to 30.
        void handleEdgeTableLine (int x, int width, int alpha) noexcept
        {
            for (int i = 0; i < numSpans; ++i)
                if (const auto s = spans[i].getIntersectionWith ({ x, x + width }); ! s.isEmpty())
                    inner.handleEdgeTableLine (s.getStart(), s.getLength(), alpha);
        }
        void handleEdgeTableLineFull (int x, int width) noexcept
        {
            for (int i = 0; i < numSpans; ++i)
                if (const auto s = spans[i].getIntersectionWith ({ x, x + width }); ! s.isEmpty())
                    inner.handleEdgeTableLineFull (s.getStart(), s.getLength());
        }

    private:
        // True when column x lies in any span of the current row; with no spans a pixel is
        // dropped.
        bool contains (int x) const noexcept
        {
            for (int i = 0; i < numSpans; ++i)
                if (spans[i].contains (x))
                    return true;
            return false;
        }

        Filler& inner;
        const std::vector<juce::Rectangle<int>>& rectangles;
        // A fixed array, so building the spans for a row allocates nothing.
        juce::Range<int> spans[maximumRectanglesWithin];
        int numSpans = 0;
    };

    /** An edge table's coverage within the rectangles only. */
    struct EdgeTableWithin
    {
        // The table and the rectangles are held by reference and must outlive this struct, as they
        // do in fillPathInRunsWithin.
        const juce::EdgeTable& table;
        const std::vector<juce::Rectangle<int>>& rectangles;

        template <class Renderer>
        void iterate (Renderer& r) const noexcept
        {
            // Wraps the renderer so that the table's calls reach it only inside the rectangles.
            WithinRectangles<Renderer> within (r, rectangles);
            table.iterate (within);
        }
    };

    /** The rows of the bounds (device pixels) that the path reaches, where its edge table needs to be:
        the rest hold no edges. */
    juce::Rectangle<int> edgeTableArea (const juce::Path& path, const juce::AffineTransform& toDevice,
                                        juce::Rectangle<int> bounds)
    {
        // Path bounds in device space. A path whose whole-pixel container misses the bounds needs
        // no table, and an empty rectangle is returned.
        const auto pathBounds = path.getBoundsTransformed (toDevice);
        if (! pathBounds.getSmallestIntegerContainer().intersects (bounds))
            return {};
        // Takes the rows from the floor of the top to one past the ceiling of the bottom, kept
        // inside the bounds. For example, path rows 10.3 to 20.6 with bounds rows 0 to 15 give
        // rows 10 to 15. The bounds' columns are kept.
        const auto rows = juce::Range<int> ((int) std::floor (pathBounds.getY()),
                                            (int) std::ceil (pathBounds.getBottom()) + 1)
                              .getIntersectionWith ({ bounds.getY(), bounds.getBottom() });
        return rows.isEmpty() ? juce::Rectangle<int>()
                              : bounds.withY (rows.getStart()).withHeight (rows.getLength());
    }

    // Matches the brushes that fillInRuns serves, so other brushes go straight to the fallback
    // without building a table.
    bool isRunBrush (const juce::FillType& fill)
    {
        return fill.isColour() || (fill.isGradient() && ! fill.gradient->isRadial);
    }
} // namespace

void fillPathInRuns (juce::Graphics& g, const juce::Path& path)
{
    const auto* state = softwareRendererSavedState (g);
    // Without the software renderer's state, a clip, or a brush served here, the plain fill draws
    // instead.
    if (state == nullptr || state->clip == nullptr || ! isRunBrush (state->fillType))
    {
        g.fillPath (path);
        return;
    }
    // Nothing to draw: this returns without falling back.
    if (path.isEmpty() || g.getInternalContext().isClipEmpty())
        return;

    // As SavedStateBase::fillPath and fillShape make and clip the edge table, but for rows the path
    // does not reach, which hold no edges there either.
    const auto toDevice = state->transform.getTransformWith ({});
    const auto tableBounds = edgeTableArea (path, toDevice, state->clip->getClipBounds());
    if (tableBounds.isEmpty())
        return;
    // The new region is handed to applyClipTo as a reference-counted object, which returns the
    // clipped shape, or null when the clip leaves nothing.
    const auto shape = state->clip->applyClipTo (*new Regions::EdgeTableRegion (tableBounds, path, toDevice));
    if (shape == nullptr)
        return;
    // The clipped shape may be another kind of region. In that case, or when fillInRuns declines
    // the image or brush, the plain fill draws the path.
    if (auto* region = dynamic_cast<Regions::EdgeTableRegion*> (shape.get()))
        if (fillInRuns (*state, region->edgeTable))
            return;
    g.fillPath (path);
}

void fillPathInRunsWithin (juce::Graphics& g, const juce::Path& path,
                           const std::vector<juce::Rectangle<int>>& deviceRectangles)
{
    const auto* state = softwareRendererSavedState (g);
    // The fallback maps each rectangle from device back to context coordinates through the
    // inverted transform. It then makes that rectangle the clip for its own fillPathInRuns, in a
    // saved state that restores the clip afterwards.
    const auto fillEach = [&]
    {
        const auto toContext =
            state != nullptr ? state->transform.getTransformWith ({}).inverted() : juce::AffineTransform();
        for (const auto& r : deviceRectangles)
        {
            const juce::Graphics::ScopedSaveState saved (g);
            // reduceClipRegion returns false when the clip becomes empty, and that rectangle is
            // then skipped.
            if (g.reduceClipRegion (r.toFloat().transformedBy (toContext).toNearestInt()))
                fillPathInRuns (g, path);
        }
    };
    // More rectangles than maximumRectanglesWithin would not fit in the span array of
    // WithinRectangles, so each rectangle is filled alone.
    if (state == nullptr || state->clip == nullptr || ! isRunBrush (state->fillType) ||
        deviceRectangles.size() > (size_t) maximumRectanglesWithin)
    {
        fillEach();
        return;
    }
    if (path.isEmpty() || deviceRectangles.empty())
        return;

    // The union of the rectangles, clipped to the clip bounds; the edge table covers this area
    // only.
    juce::Rectangle<int> bounds;
    for (const auto& r : deviceRectangles)
        bounds = bounds.getUnion (r);
    bounds = bounds.getIntersection (state->clip->getClipBounds());

    // As fillPathInRuns makes its edge table, over the rectangles' bounds rather than the clip's.
    const auto toDevice = state->transform.getTransformWith ({});
    const auto tableBounds = edgeTableArea (path, toDevice, bounds);
    if (tableBounds.isEmpty())
        return;
    // The table is not clipped by the clip region. WithinRectangles limits the pixels to the
    // rectangles, which must lie inside the clip.
    const juce::EdgeTable table (tableBounds, path, toDevice);
    const EdgeTableWithin within { table, deviceRectangles };
    // fillInRuns declines before drawing anything, so filling each rectangle alone afterwards does
    // not paint twice.
    if (! fillInRuns (*state, within))
        fillEach();
}

void fillRectInRuns (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto* state = softwareRendererSavedState (g);
    // A rotated transform falls back, because the rectangle would no longer be axis-aligned on the
    // device.
    if (state == nullptr || state->clip == nullptr || state->transform.isRotated ||
        ! isRunBrush (state->fillType))
    {
        g.fillRect (area);
        return;
    }

    // As SavedStateBase::fillRect and fillTargetRect cover it: a colour through the clip's own
    // rectangles (RectangleListRegion::fillRectWithColour), a gradient through an edge table.
    const auto onDevice = state->transform.isOnlyTranslated ? state->transform.translated (area)
                                                            : state->transform.transformed (area);
    // A colour goes through the clip's rectangle list as FloatRectangleCover, with antialiased
    // edges. When no list is returned, the plain fill draws instead.
    if (state->fillType.isColour())
    {
        const auto* rectangles = deviceClipRectangleList (g);
        if (rectangles == nullptr)
        {
            g.fillRect (area);
            return;
        }
        const FloatRectangleCover covered (*rectangles, onDevice);
        if (! fillInRuns (*state, covered))
            g.fillRect (area);
        return;
    }

    // For a gradient, the device rectangle clipped to the clip bounds becomes an edge table
    // region, which the clip's own shape then clips, as in fillPathInRuns.
    const auto clipped = state->clip->getClipBounds().toFloat().getIntersection (onDevice);
    if (clipped.isEmpty())
        return;
    const auto shape = state->clip->applyClipTo (*new Regions::EdgeTableRegion (clipped));
    if (shape == nullptr)
        return;
    if (auto* region = dynamic_cast<Regions::EdgeTableRegion*> (shape.get()))
        if (fillInRuns (*state, region->edgeTable))
            return;
    // Reached when the clipped shape is not an edge table region, or when fillInRuns declines.
    g.fillRect (area);
}
} // namespace tamber
