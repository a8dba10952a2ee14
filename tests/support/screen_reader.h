/*
 * Opens its own connection to the default display and answers queries over it: pixels of a screen
 * area, child windows of a window, and a window's size. Construction looks up the Xlib functions
 * and connects, then installs the forgiving error handler. Callers check isReady() first, because
 * the queries call through the looked-up pointers without testing them.
 */
#pragma once

// Reads back what the X server shows, and the sizes of its windows. Xlib is loaded at run time, as the framework
// itself does. Include after the framework's headers: Xlib's macros clash with some of its names.
#include <juce_graphics/juce_graphics.h>

#include "x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

struct ScreenReader
{
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*) (Display*);
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    using QueryTree = Status (*) (Display*, Window, Window*, Window*, Window**, unsigned int*);
    using GetWindowAttributes = Status (*) (Display*, Window, XWindowAttributes*);
    using Free = int (*) (void*);

    // Members initialise in declaration order, so the library handle must stay first and the
    // display after openDisplay. A failed load leaves every pointer below null.
    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    OpenDisplay openDisplay = library != nullptr ? (OpenDisplay)dlsym (library, "XOpenDisplay") : nullptr;
    CloseDisplay closeDisplay = library != nullptr ? (CloseDisplay)dlsym (library, "XCloseDisplay") : nullptr;
    GetImage getImage = library != nullptr ? (GetImage)dlsym (library, "XGetImage") : nullptr;
    QueryTree queryTree = library != nullptr ? (QueryTree)dlsym (library, "XQueryTree") : nullptr;
    GetWindowAttributes getAttributes =
        library != nullptr ? (GetWindowAttributes)dlsym (library, "XGetWindowAttributes") : nullptr;
    Free xFree = library != nullptr ? (Free)dlsym (library, "XFree") : nullptr;
    Display* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;

    // The handler holds for the whole process. With it, a query on a window that has gone comes
    // back as a failure instead of ending the program.
    ScreenReader() { letXErrorsPass(); }

    ~ScreenReader()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    bool isReady() const
    {
        return display != nullptr && getImage != nullptr && queryTree != nullptr && getAttributes != nullptr;
    }

    // The area is in root window coordinates; a refused request gives a null image.
    juce::Image grab (juce::Rectangle<int> area) const
    {
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        auto* shot = getImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                               (unsigned int)area.getWidth(), (unsigned int)area.getHeight(), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return {};
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Reads the pixel as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66, blue 0x99.
                // Calling through the image's own function table needs no linked Xlib symbol.
                const auto p = shot->f.get_pixel (shot, x, y);
                image.setPixelAt (x, y,
                                  juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                (juce::uint8) (p & 0xff)));
            }
        shot->f.destroy_image (shot);
        return image;
    }

    std::vector<Window> childWindows (Window parent) const
    {
        Window root = 0, parentOut = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (queryTree (display, parent, &root, &parentOut, &children, &count) != 0 && children != nullptr)
        {
            // Xlib owns this array, so it is copied before being freed.
            result.assign (children, children + count);
            xFree (children);
        }
        return result;
    }

    // The window's size as the X server has it (empty when there is no such window).
    juce::Rectangle<int> windowSize (Window window) const
    {
        XWindowAttributes attributes{};
        if (getAttributes (display, window, &attributes) == 0)
            return {};
        // Position is left at 0, 0.
        return { attributes.width, attributes.height };
    }
};
