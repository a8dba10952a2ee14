// Test entry: every test process runs in a fresh home folder, so nothing touches the user's files.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    char templ[] = "/tmp/quillory-test-home-XXXXXX";
    const char* home = mkdtemp (templ);
    if (home == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    // Keeps libX11 loaded for the whole process, as it is in a program that links it: JUCE loads it at run time
    // and unloads it at shut-down, and LeakSanitizer then takes the caches libX11 keeps in its own globals for leaks.
    dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }
    juce::File (home).deleteRecursively();
    return result;
}
