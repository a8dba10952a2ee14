#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Standalone's window as it is first shown: when it would reach past the user area of its display (a stored
// width from a larger screen), the editor is made smaller at the page's ratio until the window fits, and the window
// is placed inside that area. Borders the window manager adds count where the window already knows them.
class StandaloneWindowFit final : private juce::ComponentListener
{
public:
    explicit StandaloneWindowFit (juce::Component& editorToFit);
    ~StandaloneWindowFit() override;

private:
    void componentParentHierarchyChanged (juce::Component& component) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    void watch (juce::Component* newWindow);
    void fit (juce::Component& topLevel);

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> window;
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindowFit)
};
