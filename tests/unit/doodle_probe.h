#pragma once

// Test-side access to the doodles, the rubber and the pen line, and gestures replayed on the editor.
#include "editor_inspector.h"
#include "mouse_events.h"

#include "editor/curve_points.h"
#include "editor/page_geometry.h"

#include <vector>

struct DoodleProbe
{
    using Point = juce::Point<float>;

    // The operations, called as the pointer handlers call them.
    static void addFitLinePoint (TarnwellEditor& e, Point p) { e.addFitLinePoint (p); }
    static void fitBandsToDrawnLine (TarnwellEditor& e) { e.fitBandsToDrawnLine(); }
    static void applyFittedBands (TarnwellEditor& e, const BandArray& a, const BandArray& b)
    {
        e.applyFittedBands (a, b);
    }
    static void rubAt (TarnwellEditor& e, Point p) { e.rubAt (p); }
    static void eraseDoodlesNear (TarnwellEditor& e, Point p) { e.eraseDoodlesNear (p); }
    static void flattenRubbedRegion (TarnwellEditor& e) { e.flattenRubbedRegion(); }
    static void storeDoodle (TarnwellEditor& e) { e.storeDoodle(); }
    static const std::vector<DoodleStroke>& strokes (TarnwellEditor& e) { return e.getDoodleStrokes(); }

    static std::array<float, 160>& targetDb (TarnwellEditor& e) { return e.fitTargetDb; }
    static std::array<bool, 160>& targetSet (TarnwellEditor& e) { return e.fitTargetSet; }
    static std::vector<Point>& linePoints (TarnwellEditor& e) { return e.fitLinePoints; }
    static const std::vector<Point>& fadingLine (const TarnwellEditor& e) { return e.fadingFitLine; }
    static std::array<bool, 160>& rubbedColumns (TarnwellEditor& e) { return e.rubbedColumns; }
    static std::array<bool, numBands>& rubbedBands (TarnwellEditor& e) { return e.rubbedBands; }
    static std::vector<Point>& doodlePoints (TarnwellEditor& e) { return e.doodlePoints; }
    static const juce::var& cacheStamp (const TarnwellEditor& e) { return e.doodleCacheStamp; }
    static void hideTour (TarnwellEditor& e) { e.tourStep = -1; }
    static bool busy (const TarnwellEditor& e) { return e.rubbing || e.writingDoodle || e.drawingFitLine; }

    // What the handlers do around the operations, without the handlers.
    static void drawLine (TarnwellEditor& e, const std::vector<Point>& points)
    {
        e.fitLinePoints.clear();
        e.fitTargetSet.fill (false);
        for (const auto& p : points)
            e.addFitLinePoint (p);
    }
    static void rub (TarnwellEditor& e, const std::vector<Point>& points)
    {
        e.rubbedColumns.fill (false);
        e.rubbedBands.fill (false);
        auto last = points.front();
        e.rubAt (last);
        for (size_t i = 1; i < points.size(); ++i)
        {
            const auto n = juce::jmax (1, (int)(last.getDistanceFrom (points[i]) / 3.0f));
            for (int k = 1; k <= n; ++k)
                e.rubAt (last + (points[i] - last) * ((float)k / (float)n));
            last = points[i];
        }
    }
    static void writeDoodle (TarnwellEditor& e, const std::vector<Point>& points)
    {
        e.doodlePoints = points;
        e.storeDoodle();
        e.doodlePoints.clear();
    }

    // Window position of a design point.
    static Point toWindow (const TarnwellEditor& e, Point design)
    {
        return { design.x * e.scale + e.offsetX, design.y * e.scale + e.offsetY };
    }
};

// Press, drag and release on the editor through its own mouse handlers, in design units.
struct SyntheticPointer
{
    TarnwellEditor& editor;
    juce::ModifierKeys mods;
    juce::Point<float> downAt;
    bool dragged = false;

    static SyntheticPointer alt (TarnwellEditor& e)
    {
        return {
            e, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), {}, false
        };
    }
    static SyntheticPointer right (TarnwellEditor& e)
    {
        return { e, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), {}, false };
    }

    juce::MouseEvent event (juce::Point<float> design, juce::ModifierKeys withMods) const
    {
        return mouseEventAt (editor, DoodleProbe::toWindow (editor, design), withMods,
                             DoodleProbe::toWindow (editor, downAt), 1, dragged);
    }

    void down (juce::Point<float> p)
    {
        downAt = p;
        dragged = false;
        editor.mouseDown (event (p, mods));
    }
    void drag (juce::Point<float> p)
    {
        dragged = true;
        editor.mouseDrag (event (p, mods));
    }
    void up (juce::Point<float> p) { editor.mouseUp (event (p, mods)); }

    // A whole stroke: press on the first point, drag through the others, release on the last.
    void stroke (const std::vector<juce::Point<float>>& points)
    {
        down (points.front());
        for (size_t i = 1; i < points.size(); ++i)
            drag (points[i]);
        up (points.back());
    }
};

// Points evenly spaced from a to b, both included.
inline std::vector<juce::Point<float>> straightStroke (juce::Point<float> a, juce::Point<float> b, int count)
{
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < count; ++i)
        points.push_back (a + (b - a) * ((float)i / (float)(count - 1)));
    return points;
}

// The Doodles node of the processor's state, created when missing.
inline juce::ValueTree doodlesNode (TarnwellProcessor& p)
{
    return p.parameters.state.getOrCreateChildWithName ("Doodles", nullptr);
}

// Replaces the drawings with the given "pts" texts (ink blue) and a fresh stamp.
inline void setDoodleLines (TarnwellProcessor& p, const juce::StringArray& pts, const juce::String& ink = "blue")
{
    auto node = doodlesNode (p);
    node.removeAllChildren (nullptr);
    for (const auto& text : pts)
    {
        juce::ValueTree line ("Line");
        line.setProperty ("pts", text, nullptr);
        line.setProperty ("ink", ink, nullptr);
        node.appendChild (line, nullptr);
    }
    node.setProperty ("v", juce::Random::getSystemRandom().nextInt(), nullptr);
}

// "pts" text of a list of points, in the stored form.
inline juce::String ptsText (const std::vector<juce::Point<float>>& points)
{
    juce::String s;
    for (const auto& q : points)
        s << juce::String ((double)q.x, 1) << "," << juce::String ((double)q.y, 1) << ";";
    return s;
}
