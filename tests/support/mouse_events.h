#pragma once

// Mouse events made by hand for a component, as the framework would deliver them from the main mouse source.
#include <juce_gui_basics/juce_gui_basics.h>

// An event at a position of the component (its own pixels), pressed at downAt; dragged tells the event that the
// mouse has moved since the press.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                      juce::Point<float> downAt, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downAt,
             now,
             clicks,
             dragged };
}

// A left-button event at a position, pressed at downAt; it counts as dragged when the two differ.
inline juce::MouseEvent leftButtonEventAt (juce::Component& component, juce::Point<float> position,
                                           juce::Point<float> downAt)
{
    return mouseEventAt (component, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), downAt, 1,
                         position != downAt);
}
