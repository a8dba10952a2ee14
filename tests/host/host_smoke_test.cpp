/*
 * Creates the plug-in from a bundle that must describe exactly one, and checks the name it
 * reports.
 */
#include "vst3_host.h"

#include <gtest/gtest.h>

TEST (HostSmoke, BundleLoadsAndNamesItself)
{
    Vst3Host host;
    ASSERT_EQ (host.descriptions.size(), 1) << host.bundlePath();
    juce::String error;
    auto instance = host.createInstance (48000.0, 512, &error);
    ASSERT_NE (instance, nullptr) << error;
    EXPECT_EQ (instance->getName(), "Quillory");
}
