#pragma once

// The pointer and the keys of the X server, moved and pressed through the XTest extension (libX11 and libXtst,
// loaded at run time), with the message loop run after each step so the windows see the events.
#include "private_display.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

struct FakePointer
{
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*) (void*);
    using Flush = int (*) (void*);
    using KeysymToKeycode = unsigned char (*) (void*, unsigned long);
    using FakeMotion = int (*) (void*, int, int, int, unsigned long);
    using FakeButton = int (*) (void*, unsigned int, int, unsigned long);
    using FakeKey = int (*) (void*, unsigned int, int, unsigned long);

    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    void* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_GLOBAL);
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
    FakeKey fakeKey = nullptr;
    KeysymToKeycode toKeycode = nullptr;
    unsigned int altKey = 0;
    juce::String whyNot;

    FakePointer()
    {
        letXErrorsPass();
        if (x11 == nullptr || xtst == nullptr)
        {
            whyNot = "libX11.so.6 or libXtst.so.6 cannot be loaded";
            return;
        }
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        toKeycode = reinterpret_cast<KeysymToKeycode> (dlsym (x11, "XKeysymToKeycode"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        flush = reinterpret_cast<Flush> (dlsym (x11, "XFlush"));
        fakeMotion = reinterpret_cast<FakeMotion> (dlsym (xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<FakeButton> (dlsym (xtst, "XTestFakeButtonEvent"));
        fakeKey = reinterpret_cast<FakeKey> (dlsym (xtst, "XTestFakeKeyEvent"));
        if (openDisplay == nullptr || toKeycode == nullptr || closeDisplay == nullptr || flush == nullptr ||
            fakeMotion == nullptr || fakeButton == nullptr || fakeKey == nullptr)
        {
            whyNot = "the Xlib or XTest functions are missing";
            return;
        }
        display = openDisplay (nullptr);
        if (display == nullptr)
        {
            whyNot = "no X display (DISPLAY is not set or the server is gone)";
            return;
        }
        altKey = toKeycode (display, 0xffe9); // Alt_L
        if (altKey == 0)
            whyNot = "the X server has no alt key";
    }

    ~FakePointer()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    FakePointer (const FakePointer&) = delete;
    FakePointer& operator= (const FakePointer&) = delete;

    bool ready() const { return display != nullptr && altKey != 0; }

    void moveTo (juce::Point<int> screen)
    {
        fakeMotion (display, -1, screen.x, screen.y, 0);
        flush (display);
        pumpMessages (40);
    }

    void button (bool down)
    {
        fakeButton (display, 1, down ? 1 : 0, 0);
        flush (display);
        pumpMessages (60);
    }

    void alt (bool down)
    {
        fakeKey (display, altKey, down ? 1 : 0, 0);
        flush (display);
        pumpMessages (60);
    }

    // Keys pressed and released one after another, by their keysyms (Latin-1 characters are their own).
    void type (const std::vector<unsigned long>& keysyms)
    {
        for (const auto keysym : keysyms)
        {
            const auto code = toKeycode (display, keysym);
            fakeKey (display, code, 1, 0);
            fakeKey (display, code, 0, 0);
            flush (display);
            pumpMessages (30);
        }
    }

    // A left-button drag through the given screen points.
    void drag (const std::vector<juce::Point<int>>& points)
    {
        moveTo (points.front());
        button (true);
        for (size_t i = 1; i < points.size(); ++i)
            moveTo (points[i]);
        button (false);
    }

    // The same with alt held throughout.
    void altDrag (const std::vector<juce::Point<int>>& points)
    {
        alt (true);
        drag (points);
        alt (false);
        pumpMessages (200);
    }
};

// The plug-in's editor shown in a desktop window at a known place, as a host embeds it, with the screen point of
// each design point for the fake pointer; closed when it goes.
struct EditorOnScreen
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit EditorOnScreen (juce::AudioProcessor& processor, juce::Point<int> topLeft = { 60, 40 }) :
        editor (processor.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (1500); // the plug-in's window is embedded and painted once
    }

    ~EditorOnScreen() { close(); }

    EditorOnScreen (const EditorOnScreen&) = delete;
    EditorOnScreen& operator= (const EditorOnScreen&) = delete;

    void close()
    {
        if (editor == nullptr)
            return;
        editor->removeFromDesktop();
        editor.reset();
        pumpMessages (50);
    }

    // The page fills the window's width; a taller window centres it.
    juce::Point<int> toScreen (float x, float y) const
    {
        const auto scale = (float)editor->getWidth() / 980.0f;
        const auto offsetY = ((float)editor->getHeight() - 770.0f * scale) * 0.5f;
        return editor->getScreenPosition() +
               juce::Point<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale + offsetY));
    }
};
