/*
 * Keeps the user's drawings as lines of text in the parameter state, so they are saved along with
 * it. Storing and erasing change that tree and then renew its stamp. getDoodleStrokes parses the
 * text again when the stamp differs from the cached one, so any other change to the lines must
 * renew it too.
 */
#include "editor/tarnwell_editor.h"

#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Identifier doodlesType ("Doodles");
const juce::Identifier lineType ("Line");
const juce::Identifier ptsId ("pts");
const juce::Identifier inkId ("ink");
const juce::Identifier stampId ("v");

constexpr int maxLines = 400;
constexpr float eraseReach = 10.0f;

juce::String pointsText (const std::vector<juce::Point<float>>& points)
{
    juce::String text;
    text.preallocateBytes (points.size() * 14);
    for (const auto& p : points)
        text << juce::String ((double)p.x, 1) << "," << juce::String ((double)p.y, 1) << ";";
    return text;
}

juce::ValueTree makeLine (const std::vector<juce::Point<float>>& points, bool blackInk)
{
    juce::ValueTree line (lineType);
    line.setProperty (ptsId, pointsText (points), nullptr);
    line.setProperty (inkId, blackInk ? "black" : "blue", nullptr);
    return line;
}

// A hundred pages away in any direction (NaN fails the test too).
constexpr float farOffPage = 100000.0f;
constexpr size_t maxPointsPerLine = 4000;

std::vector<juce::Point<float>> parsePoints (const juce::String& text)
{
    std::vector<juce::Point<float>> points;
    auto remaining = text.getCharPointer();

    while (! remaining.isEmpty())
    {
        auto end = remaining;
        while (! end.isEmpty() && *end != ';')
            ++end;

        const juce::String token (remaining, end);
        const auto comma = token.indexOfChar (',');
        if (comma > 0)
        {
            const juce::Point<float> p{ (float)token.substring (0, comma).getDoubleValue(),
                                        (float)token.substring (comma + 1).getDoubleValue() };
            // A damaged state can hold anything; points that could never show are skipped like unreadable ones,
            // so no stroke reaches the renderer with coordinates it cannot hold.
            if (std::abs (p.x) <= farOffPage && std::abs (p.y) <= farOffPage)
                points.push_back (p);
            // The page never writes a longer line; a damaged one longer than that would stall every repaint.
            if (points.size() >= maxPointsPerLine)
                break;
        }

        // Steps over the semicolon; a last point without one is still read.
        remaining = end.isEmpty() ? end : end + 1;
    }
    return points;
}

void renewStamp (juce::ValueTree& doodles)
{
    // The stamp is saved with the state, so a plain counter could give two different states the
    // same number and leave the old drawings cached. A random one makes that very unlikely.
    doodles.setProperty (stampId, juce::Random::getSystemRandom().nextInt(), nullptr);
}
} // namespace

void TarnwellEditor::eraseDoodlesNear (juce::Point<float> p)
{
    const auto& lines = getDoodleStrokes();

    const auto near = [p] (juce::Point<float> q) { return q.getDistanceFrom (p) <= eraseReach; };
    auto touched = false;
    for (const auto& line : lines)
        touched = touched || std::any_of (line.points.begin(), line.points.end(), near);
    // Leaving here when nothing was hit keeps the tree, the stamp and the cache as they are.
    if (! touched)
        return;

    // The kept pieces are copied out before the tree changes, since lines refers to the cache
    // itself.
    std::vector<DoodleStroke> kept;
    for (const auto& line : lines)
    {
        DoodleStroke piece;
        piece.blackInk = line.blackInk;

        for (const auto& q : line.points)
        {
            if (! near (q))
            {
                piece.points.push_back (q);
                continue;
            }
            // A removed point ends the current piece. With five points and the third erased,
            // points 1 and 2 form one line and 4 and 5 another; a single point left over is
            // dropped.
            if (piece.points.size() >= 2)
                kept.push_back (piece);
            piece.points.clear();
        }

        // A lone point survives only if the line was a single dot to begin with.
        if (piece.points.size() >= 2 || (piece.points.size() == 1 && line.points.size() == 1))
            kept.push_back (std::move (piece));
    }

    auto doodles = processor.parameters.state.getOrCreateChildWithName (doodlesType, nullptr);
    doodles.removeAllChildren (nullptr);
    for (const auto& stroke : kept)
        doodles.appendChild (makeLine (stroke.points, stroke.blackInk), nullptr);
    renewStamp (doodles);
}

void TarnwellEditor::storeDoodle()
{
    if (doodlePoints.empty())
        return;

    auto doodles = processor.parameters.state.getOrCreateChildWithName (doodlesType, nullptr);
    // At the limit the oldest line makes way for the new one.
    if (doodles.getNumChildren() >= maxLines)
        doodles.removeChild (0, nullptr);

    doodles.appendChild (makeLine (doodlePoints, isBlackPen()), nullptr);
    renewStamp (doodles);
}

const std::vector<DoodleStroke>& TarnwellEditor::getDoodleStrokes()
{
    const auto doodles = processor.parameters.state.getChildWithName (doodlesType);
    const auto stamp = doodles.isValid() ? doodles.getProperty (stampId) : juce::var();

    // A missing tree gives a void stamp, which can equal the cached one; the cache then counts as
    // current only when it is empty, so drawings do not outlive a state that has none.
    if (stamp == doodleCacheStamp && (doodles.isValid() || doodleCache.empty()))
        return doodleCache;

    doodleCache.clear();
    doodleCacheStamp = stamp;

    for (const auto& child : doodles)
    {
        DoodleStroke stroke;
        stroke.blackInk = child.getProperty (inkId).toString() == "black";
        stroke.points = parsePoints (child.getProperty (ptsId).toString());
        if (! stroke.points.empty())
            doodleCache.push_back (std::move (stroke));
    }
    // The reference stays good until a later call rebuilds the cache.
    return doodleCache;
}
