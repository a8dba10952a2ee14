/*
 * Paints the pen and rubber cursors and wraps them as mouse cursors. Each maker passes its drawing
 * steps to a shared helper, which sets up the image and the slanted axis, so the shapes are
 * written as if the object lay flat.
 */
#include "editor/cursor_images.h"

namespace
{
constexpr int imageSize = 96;
constexpr float imageScale = 3.0f;

// An empty image with a graphics context that draws in the object's own units: the object lies along its
// x axis with its working end at the origin, which the transform puts at (tx, ty) in pixels.
template <typename DrawFn> juce::Image drawCursorImage (float tx, float ty, DrawFn&& draw)
{
    // The image starts cleared, so whatever the shapes leave untouched stays transparent.
    juce::Image image (juce::Image::ARGB, imageSize, imageSize, true);
    juce::Graphics g (image);
    // Turns the axis up by 45 degrees, then scales and moves it. The pen's far end at x = 41 lies
    // 87 pixels right of and above its tip, near (91.5, 4.5), so it just fits the image.
    g.addTransform (juce::AffineTransform::rotation (-0.7853982f).scaled (imageScale).translated (tx, ty));
    draw (g);
    return image;
}
} // namespace

juce::Image makePenCursorImage (juce::Colour ink)
{
    return drawCursorImage (4.5f, 91.5f,
                            [ink] (juce::Graphics& g)
                            {
                                juce::Path nib;
                                nib.addTriangle (0.0f, 0.0f, 8.0f, -2.8f, 8.0f, 2.8f);
                                g.setColour (juce::Colour (0xffa9adb4));
                                g.fillPath (nib);

                                g.setColour (ink);
                                // This ink dot has a radius of 3.6 pixels and stays inside the
                                // image, whose edge is 4.5 pixels from the tip.
                                g.fillEllipse (-1.2f, -1.2f, 2.4f, 2.4f);

                                const juce::Rectangle<float> barrel{ 8.0f, -3.6f, 22.0f, 7.2f };
                                g.setColour (juce::Colour (0xffffffff));
                                g.fillRoundedRectangle (barrel, 2.0f);

                                g.setColour (ink.withAlpha ((juce::uint8)0x99));
                                g.fillRect (juce::Rectangle<float>{ 11.0f, -1.0f, 16.0f, 2.0f });

                                g.setColour (juce::Colour (0xff6d727a));
                                g.drawRoundedRectangle (barrel, 2.0f, 0.8f);

                                g.setColour (ink);
                                // Starts at 28, over the last two units of the barrel, so it must
                                // be painted after it.
                                g.fillRoundedRectangle ({ 28.0f, -4.0f, 13.0f, 8.0f }, 2.5f);
                                g.fillRoundedRectangle ({ 30.0f, -6.2f, 9.0f, 2.4f }, 1.0f);
                            });
}

juce::Image makeEraserCursorImage()
{
    // The rubber's flat end is 12 units wide and needs more margin than a tip: its corners reach
    // about (2, 68) and (28, 94).
    return drawCursorImage (15.0f, 81.0f,
                            [] (juce::Graphics& g)
                            {
                                const juce::Rectangle<float> rubber{ 0.0f, -6.0f, 12.0f, 12.0f };
                                g.setColour (juce::Colour (0xffeea1b0));
                                g.fillRoundedRectangle (rubber, 2.5f);
                                g.setColour (juce::Colour (0xffc9707f));
                                g.drawRoundedRectangle (rubber, 2.5f, 0.9f);

                                // Overlaps the rubber by one unit and covers its outline there.
                                const juce::Rectangle<float> sleeve{ 11.0f, -6.5f, 18.0f, 13.0f };
                                g.setColour (juce::Colour (0xff2f5fa8));
                                g.fillRoundedRectangle (sleeve, 1.5f);

                                g.setColour (juce::Colour (0xffffffff).withAlpha ((juce::uint8)0xd9));
                                g.fillRect (juce::Rectangle<float>{ 13.0f, -2.0f, 14.0f, 4.0f });

                                g.setColour (juce::Colour (0xff1d3d70));
                                g.drawRoundedRectangle (sleeve, 1.5f, 0.9f);
                            });
}

juce::MouseCursor makePenCursor (juce::Colour ink)
{
    return { juce::ScaledImage (makePenCursorImage (ink), imageScale), { 1, 31 } };
}

juce::MouseCursor makeEraserCursor()
{
    // The middle of the front edge is at (5, 27) in cursor units; the hot spot sits about 1.4
    // units further in, on the rubber itself.
    return { juce::ScaledImage (makeEraserCursorImage(), imageScale), { 6, 26 } };
}
