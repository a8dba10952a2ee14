// The floor for bench/standalone_cpu.sh: a JUCE window whose content paints one kept image, whole, 30 times a
// second. What any window of that size repainting like the editor costs on the same X server, at the least.
// Usage: quillory_floor_window [width height] (the content's size, 800 629 by default)
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class KeptImage final : public juce::Component, private juce::Timer
{
public:
    KeptImage (int width, int height) : image (juce::Image::RGB, width, height, false)
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f1ea), 0.0f, 0.0f, juce::Colour (0xffd9e2ef),
                                                 (float)width, (float)height, false));
        g.fillAll();
        g.setColour (juce::Colour (0xff8aa4c8));
        for (int y = 24; y < height; y += 24)
            g.drawHorizontalLine (y, 0.0f, (float)width);

        setOpaque (true);
        setSize (width, height);
        startTimerHz (30);
    }

    void paint (juce::Graphics& g) override { g.drawImageAt (image, 0, 0); }

private:
    void timerCallback() override { repaint(); }

    juce::Image image;
};

class FloorWindow final : public juce::DocumentWindow
{
public:
    FloorWindow (int width, int height) :
        DocumentWindow ("Quillory floor", juce::Colours::lightgrey, minimiseButton | closeButton, true)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (new KeptImage (width, height), true);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class FloorApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Quillory floor"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        const auto size = [&args] (int i, int fallback)
        { return args.size() > 1 ? juce::jlimit (100, 4000, args[i].getIntValue()) : fallback; };
        window = std::make_unique<FloorWindow> (size (0, 800), size (1, 629));
    }

    void shutdown() override { window = nullptr; }

private:
    std::unique_ptr<FloorWindow> window;
};

juce::JUCEApplicationBase* createFloorApp()
{
    return new FloorApp();
}
} // namespace

// As a JUCE application's main (the shared code it links is built for a plug-in, so without that macro).
int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createFloorApp;
    return juce::JUCEApplicationBase::main (argc, (const char**)argv);
}
