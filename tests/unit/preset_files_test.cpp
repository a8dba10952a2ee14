/*
 * Saves, loads and lists user presets as real files below the documents folder and checks the
 * outcome on disk and in the processor. SetUp deletes both folders the tests use, so a test starts
 * without presets and builds what it needs, and the account running the tests must not keep
 * presets of its own there. Failure tests take text or value snapshots before a call and compare
 * them afterwards, which shows that nothing moved. Because the folders are fixed, two of these
 * tests must not run at once under the same home directory.
 */
#include "processor/factory_presets.h"
#include "processor/preset_files.h"
#include "processor/tarnwell_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <linux/capability.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
// Builds a path and touches nothing on disk, so tests can use it to ask whether the processor has
// created the folder.
juce::File presetFolder()
{
    return documentsFolder().getChildFile ("Quillory/Presets");
}
// Presets found here are copied to presetFolder() when the processor looks for its folder and the
// new one is missing.
juce::File legacyFolder()
{
    return documentsFolder().getChildFile ("Tarnwell/Presets");
}

// Goes by the effective user id, because a process started with raised rights is treated as root
// whatever its real id is.
bool runningAsRoot()
{
    return geteuid() == 0;
}

// Permission checks apply to root too while it lacks the capabilities that override them: dropped from the
// effective set of the calling thread (capabilities are per thread) and given back on leaving.
struct WithoutPermissionOverride
{
    // Process id 0 stands for the calling thread, so the object must be destroyed on the thread
    // that made it.
    __user_cap_header_struct header{ _LINUX_CAPABILITY_VERSION_3, 0 };
    // Version 3 of the interface spreads 64 capability bits over two structures of 32 bits, hence
    // an array of two for both calls.
    __user_cap_data_struct saved[2]{};
    bool dropped = false;

    WithoutPermissionOverride()
    {
        // If the current sets cannot be read, dropped stays false and the destructor leaves the
        // thread as it is.
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        // The permitted set is copied unchanged and only effective bits are cleared below; a
        // capability still permitted may be made effective again, which the destructor needs.
        __user_cap_data_struct lowered[2] = { saved[0], saved[1] };
        // The quotient picks the structure and the remainder the bit: CAP_FOWNER is 3, so it
        // clears 1u << 3, the value 8, in lowered[0].
        for (const int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        // Giving up rights needs no privilege, so this can succeed for a plain user too. A true
        // value therefore does not mean that the process was root.
        dropped = syscall (SYS_capset, &header, lowered) == 0;
    }

    ~WithoutPermissionOverride()
    {
        if (dropped)
            syscall (SYS_capset, &header, saved);
    }
};

// Keeps the order of the files, so comparing the result with a list also checks sorting.
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    return names;
}

// A failed ASSERT leaves just this helper and not the calling test; the test is marked as failed
// but runs on. Missing parent folders are created, which lets callers name files in subfolders
// directly.
void writeFile (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (text));
}

class PresetFiles : public ::testing::Test
{
protected:
    // The processor member already exists when this runs, since members are built before SetUp.
    // Folders are thus cleared after its construction and before its first use by a test.
    void SetUp() override
    {
        // Guards the deletions below: if the documents folder is not inside the home directory,
        // the assertion returns before the loop is reached.
        ASSERT_TRUE (documentsFolder().getFullPathName().startsWith (juce::File ("~").getFullPathName()));
        for (const char* name : { "Quillory", "Tarnwell" })
        {
            auto f = documentsFolder().getChildFile (name);
            // Write permission comes first, because entries of a read-only folder cannot be
            // deleted by a plain user. An interrupted run may have left the folder that way.
            f.setReadOnly (false, true);
            f.deleteRecursively();
            f.deleteFile();
        }
    }

    // Also runs after a failed assertion, so the folder that one test makes read-only is writable
    // again. The files themselves stay until the next SetUp.
    void TearDown() override
    {
        for (const char* name : { "Quillory", "Tarnwell" })
            documentsFolder().getChildFile (name).setReadOnly (false, true);
    }

    // The test framework builds a new fixture object for each test, so no parameter value or
    // loaded preset carries over.
    std::unique_ptr<TarnwellProcessor> processor = std::make_unique<TarnwellProcessor>();

    // The id must name an existing parameter, since the pointer is dereferenced as it comes.
    juce::RangedAudioParameter& param (const juce::String& id) const
    {
        return *processor->parameters.getParameter (id);
    }

    // Takes the value in the parameter's own units and stores it as 0 to 1. The trip there and
    // back can cost the last digits, so exact comparison suits just some values.
    void setReal (const juce::String& id, float value) const
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float real (const juce::String& id) const
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Covers the global parameters such as bypass as well as the band ones. Values stay in the 0
    // to 1 form, with no conversion to blur a small change when two maps are compared.
    std::map<juce::String, float> normalisedValues() const
    {
        std::map<juce::String, float> values;
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // Everything a failed save or load must leave alone.
    juce::String stateXml() const { return processor->getState().toXmlString(); }
};

// The state written in the expected file below.
void setKnownState (TarnwellProcessor& p)
{
    // The conversion to 0 to 1 leaves its trace in the expected text: 0.05 for gain5 is written
    // there as 0.04999923706054688, while 1.5 for gain2 survives unchanged.
    auto set = [&p] (const char* id, float value)
    {
        auto* param = p.parameters.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    };
    set ("q1", 0.71f);
    set ("gain2", 1.5f);
    set ("thresh2", -24.0f);
    set ("type4", 3.0f);
    set ("on7", 1.0f);
    set ("tube3", 12.5f);
    set ("punch5", -40.0f);
    set ("gain5", 0.05f);
    set ("output", -3.25f);
    // Neither bypass nor input occurs in the expected text, so a save that wrote these global
    // parameters would fail the comparison.
    set ("bypass", 1.0f);
    set ("input", 4.0f);
}

// Compared byte for byte, so line ends, the blank second line, the wrapping, the number of digits
// and the order of attributes all count. A new or reordered parameter, or a changed default, needs
// a matching change here.
const char* const expectedKnownFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<TarnwellPreset on1=\"0.0\" freq1=\"22.36999893188477\" slope1=\"0.0\" q1=\"0.7100000381469727\"\r\n"
    "                on2=\"1.0\" freq2=\"57.47000122070312\" gain2=\"1.5\" q2=\"0.7999998927116394\"\r\n"
    "                on3=\"1.0\" freq3=\"149.8800048828125\" gain3=\"0.0\" q3=\"0.7999998927116394\"\r\n"
    "                on4=\"1.0\" freq4=\"411.0000305175781\" gain4=\"0.0\" q4=\"0.7999998927116394\"\r\n"
    "                on5=\"1.0\" freq5=\"1047.150146484375\" gain5=\"0.04999923706054688\"\r\n"
    "                q5=\"0.7999998927116394\" on6=\"1.0\" freq6=\"3611.580078125\" gain6=\"0.0\"\r\n"
    "                q6=\"0.7999998927116394\" on7=\"1.0\" freq7=\"18000.00390625\" slope7=\"1.0\"\r\n"
    "                q7=\"0.7999998927116394\" dyn2=\"0.0\" thresh2=\"-24.0\" range2=\"-7.399999618530273\"\r\n"
    "                tube2=\"0.0\" punch2=\"0.0\" dyn3=\"0.0\" thresh3=\"-35.09999847412109\"\r\n"
    "                range3=\"-6.0\" tube3=\"12.5\" punch3=\"0.0\" dyn4=\"0.0\" thresh4=\"-32.29999923706055\"\r\n"
    "                range4=\"1.899999618530273\" tube4=\"0.0\" punch4=\"0.0\" dyn5=\"0.0\"\r\n"
    "                thresh5=\"-23.70000076293945\" range5=\"-7.5\" tube5=\"0.0\" punch5=\"-40.0\"\r\n"
    "                dyn6=\"0.0\" thresh6=\"-24.0\" range6=\"-6.0\" tube6=\"0.0\" punch6=\"0.0\"\r\n"
    "                output=\"-3.25\" type1=\"3.0\" gain1=\"0.0\" dyn1=\"0.0\" thresh1=\"-24.0\"\r\n"
    "                range1=\"-6.0\" tube1=\"0.0\" punch1=\"0.0\" type2=\"1.0\" slope2=\"0.0\"\r\n"
    "                type3=\"0.0\" slope3=\"0.0\" type4=\"3.0\" slope4=\"0.0\" type5=\"0.0\"\r\n"
    "                slope5=\"0.0\" type6=\"2.0\" slope6=\"0.0\" type7=\"4.0\" gain7=\"0.0\"\r\n"
    "                dyn7=\"0.0\" thresh7=\"-24.0\" range7=\"-6.0\" tube7=\"0.0\" punch7=\"0.0\"/>\r\n";
} // namespace

// With neither folder on disk, asking gives the path all the same and a missing folder lists as
// empty.
TEST_F (PresetFiles, FolderLiesInTheDocumentsFolderAndIsNotCreatedByAsking)
{
    EXPECT_EQ (TarnwellProcessor::getUserPresetFolder(), presetFolder());
    EXPECT_FALSE (presetFolder().exists());
    EXPECT_TRUE (TarnwellProcessor::getUserPresetFiles().isEmpty());
}

TEST_F (PresetFiles, SavedFileHasTheExactFrameworkText)
{
    setKnownState (*processor);
    const auto valuesBefore = normalisedValues();
    // The tree returned by getState() shares its data with the processor, so setting a property on
    // it changes the real state.
    processor->getState().setProperty ("ab", "B", nullptr);
    // Fills the OtherVersion child, giving the save something in the other slot that it could
    // wrongly overwrite.
    processor->copyToOtherSlot();
    const auto otherBefore = processor->getState().getChildWithName ("OtherVersion").toXmlString();

    const auto path = processor->saveUserPreset ("Known");
    const auto file = presetFolder().getChildFile ("Known.twpreset");
    EXPECT_EQ (path, file.getFullPathName());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String (expectedKnownFile));

    // Only the finished file is left behind, nothing of the writing.
    EXPECT_EQ (namesOf (presetFolder().findChildFiles (juce::File::findFilesAndDirectories, false)),
               juce::StringArray ("Known.twpreset"));

    const auto state = processor->getState();
    EXPECT_EQ (state["preset"].toString(), "Known");
    // The type is checked apart from the value, because the cast below would also accept a number
    // or a string that converts to true.
    EXPECT_TRUE (state["presetUser"].isBool());
    EXPECT_TRUE ((bool)state["presetUser"]);
    // Seven bands with eleven parameters each, plus output, make 7 * 11 + 1 = 78. This is also the
    // number of attributes in the expected file.
    EXPECT_EQ (state.getChildWithName ("LoadedPreset").getNumProperties(), 78);
    // The snapshot has the tag OtherVersion, so the tag is swapped in the text to leave just the
    // properties and their order to compare.
    EXPECT_EQ (state.getChildWithName ("LoadedPreset").toXmlString().replace ("LoadedPreset", "OtherVersion"),
               processor->snapshotBandParameters().toXmlString());
    EXPECT_FALSE (processor->isModifiedFromLoadedPreset());

    // Saving moves no parameter and leaves the compare slots alone.
    EXPECT_EQ (normalisedValues(), valuesBefore);
    EXPECT_EQ (state["ab"].toString(), "B");
    EXPECT_EQ (state.getChildWithName ("OtherVersion").toXmlString(), otherBefore);
}

TEST_F (PresetFiles, NamesAreMadeFileSafe)
{
    struct Case
    {
        juce::String typed, stored;
    };
    // Forbidden characters go and the ends are trimmed afterwards: "| lead <2> |" first becomes "
    // lead 2 " and then "lead 2". Names such as ".." and "~" look like paths but must stay plain
    // names, accented letters are kept, and 200 characters are cut to 128.
    const Case cases[] = {
        { "  My: Preset?  ", "My Preset" },
        { "a/b\\c", "abc" },
        { "\t\"Warm\" #1 \n", "Warm 1" },
        { "| lead <2> |", "lead 2" },
        { "..", ".." },
        { "~lead", "~lead" },
        { "~", "~" },
        { juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128) },
        { juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x80\x94 sp\xc3\xa4t"),
          juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x80\x94 sp\xc3\xa4t") },
    };

    for (const auto& c : cases)
    {
        const auto path = processor->saveUserPreset (c.typed);
        // Joined as text, because getChildFile would take a name beginning with ~ for an absolute
        // path and leave the preset folder.
        const juce::File file (presetFolder().getFullPathName() + "/" + c.stored + ".twpreset");
        EXPECT_EQ (path, file.getFullPathName()) << c.typed;
        EXPECT_TRUE (file.existsAsFile()) << c.typed;
        // A name must not reach another folder, so the parent is checked apart from the file's
        // existence.
        EXPECT_EQ (file.getParentDirectory(), presetFolder()) << c.typed;
        EXPECT_EQ (processor->getState()["preset"].toString(), c.stored) << c.typed;
        EXPECT_EQ (file.getFileNameWithoutExtension(), c.stored) << c.typed;
    }
}

TEST_F (PresetFiles, SavingTwiceKeepsOneFileWithTheSecondVersion)
{
    setReal ("gain3", 3.0f);
    const auto first = processor->saveUserPreset ("Twice");
    setReal ("gain3", -7.5f);
    const auto second = processor->saveUserPreset ("Twice");
    EXPECT_EQ (first, second);
    EXPECT_EQ (TarnwellProcessor::getUserPresetFiles().size(), 1);

    // Moves gain3 away from both saved values, so -7.5 can come from the file alone and not from
    // what the parameter held before.
    setReal ("gain3", 0.0f);
    ASSERT_TRUE (processor->loadUserPresetFile (juce::File (second)));
    EXPECT_FLOAT_EQ (real ("gain3"), -7.5f);
}

TEST_F (PresetFiles, FailedSavesWriteNothingAndChangeNothing)
{
    setReal ("gain3", 3.0f);
    processor->saveUserPreset ("Keep");
    const auto keep = presetFolder().getChildFile ("Keep.twpreset");
    const auto keptText = keep.loadFileAsString();
    // The state now differs from the file. A failed save that still rewrote Keep would change 3 to
    // -9 in its text, and one that still took the state as its new baseline would alter the state
    // text.
    setReal ("gain3", -9.0f);
    const auto stateBefore = stateXml();

    for (const char* name : { "", "   ", "\t\r\n", ":?*<>|", " / \\ ", "\"#@,;^" })
    {
        EXPECT_EQ (processor->saveUserPreset (name), "") << name;
        EXPECT_EQ (stateXml(), stateBefore) << name;
    }
    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()), juce::StringArray ("Keep.twpreset"));
    EXPECT_EQ (keep.loadFileAsString(), keptText);

    // A blank name creates no folder either.
    presetFolder().deleteRecursively();
    EXPECT_EQ (processor->saveUserPreset ("  "), "");
    EXPECT_FALSE (presetFolder().exists());
}

TEST_F (PresetFiles, SaveFailsWhenTheFolderCannotBeCreated)
{
    // A plain file called Quillory stops the folder Quillory/Presets from being made. This holds
    // for root too, so no permissions are involved.
    writeFile (documentsFolder().getChildFile ("Quillory"), "a file where the folder belongs");
    const auto stateBefore = stateXml();
    EXPECT_EQ (processor->saveUserPreset ("Nowhere"), "");
    EXPECT_EQ (stateXml(), stateBefore);
    EXPECT_TRUE (documentsFolder().getChildFile ("Quillory").existsAsFile());
    EXPECT_TRUE (TarnwellProcessor::getUserPresetFiles().isEmpty());
}

TEST_F (PresetFiles, SaveFailsWhenTheFolderIsNotWritable)
{
    processor->saveUserPreset ("Keep");
    const auto keep = presetFolder().getChildFile ("Keep.twpreset");
    const auto keptText = keep.loadFileAsString();
    setReal ("gain3", 5.0f);
    const auto stateBefore = stateXml();
    // Just the folder loses write permission, Keep.twpreset itself does not. Rewriting that file
    // in place would still work, so the failure expected below depends on the save making a new
    // entry in the folder first.
    ASSERT_TRUE (presetFolder().setReadOnly (true));

    {
        // The inner scope ends before the results are read, so the rights are back for the checks
        // and for TearDown.
        const WithoutPermissionOverride asPlainUser;
        // Root with its override still in force would write into the folder anyway, and the
        // expectations below would fail for the wrong reason.
        ASSERT_TRUE (asPlainUser.dropped || ! runningAsRoot());
        EXPECT_EQ (processor->saveUserPreset ("Keep"), "");
        EXPECT_EQ (processor->saveUserPreset ("New"), "");
    }
    EXPECT_EQ (keep.loadFileAsString(), keptText);
    EXPECT_FALSE (presetFolder().getChildFile ("New.twpreset").exists());
    EXPECT_EQ (stateXml(), stateBefore);
}

TEST_F (PresetFiles, SaveFailsWhenTheDiskTakesNoMoreAndKeepsTheOldFile)
{
    processor->saveUserPreset ("Keep");
    const auto keep = presetFolder().getChildFile ("Keep.twpreset");
    const auto keptText = keep.loadFileAsString();
    setReal ("gain3", 5.0f);
    const auto stateBefore = stateXml();

    // A file size limit makes every write past 100 bytes fail, as a full disk does, also for root.
    rlimit oldLimit{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &oldLimit), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the save has to handle.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    // Lowers the soft limit alone. A plain user may raise it again as far as the hard limit, so
    // lowering that one too would make the change permanent for the process.
    small.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

    // The limit holds for the whole process, including test output sent to a file, so the result
    // is kept and checked after the limit is lifted.
    const auto result = processor->saveUserPreset ("Keep");

    // The limit is lifted before the signal handler returns; the other way round, a write in
    // between could end the process.
    setrlimit (RLIMIT_FSIZE, &oldLimit);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_EQ (result, "");
    EXPECT_EQ (keep.loadFileAsString(), keptText);
    EXPECT_EQ (stateXml(), stateBefore);
    // A partly written file left behind under some other name would show up here, as the search
    // takes in everything in the folder.
    EXPECT_EQ (namesOf (presetFolder().findChildFiles (juce::File::findFilesAndDirectories, false)),
               juce::StringArray ("Keep.twpreset"));
}

TEST_F (PresetFiles, SaveThenLoadGivesTheSameState)
{
    processor->loadFactoryPreset (8);
    setReal ("q2", 3.3f);
    setReal ("freq6", 4321.0f);
    setReal ("output", -1.5f);
    const auto saved = normalisedValues();
    const auto path = processor->saveUserPreset ("Round Trip");

    // Moves the parameters to another preset, so that the load has to bring the saved values back.
    processor->loadFactoryPreset (0);
    setReal ("bypass", 1.0f);
    setReal ("oversampling", 3.0f);
    ASSERT_TRUE (processor->loadUserPresetFile (juce::File (path)));

    const auto loaded = normalisedValues();
    // Bypass and oversampling were changed after saving and are not part of a preset, so they are
    // left out here and checked below for their later values.
    for (const auto& [id, value] : saved)
    {
        if (id == "bypass" || id == "oversampling")
            continue;
        EXPECT_NEAR (loaded.at (id), value, 1e-6f) << id;
    }
    EXPECT_EQ (real ("bypass"), 1.0f);
    EXPECT_EQ (real ("oversampling"), 3.0f);
    EXPECT_EQ (processor->getState()["preset"].toString(), "Round Trip");
    EXPECT_TRUE ((bool)processor->getState()["presetUser"]);
    EXPECT_FALSE (processor->isModifiedFromLoadedPreset());
}

TEST_F (PresetFiles, LoadReadsAnyFrameworkXmlWithTheRightRoot)
{
    struct Case
    {
        const char* text;
        std::map<juce::String, float> expected; // real values; every other non-global at its default
    };
    // The cases cover the root tag in any case, single quotes, a unit after the number, and
    // ignored global or unknown attributes. Text that is no number counts as 0, and values are
    // then held to their range: "high" for freq2 gives 20, -99 for thresh2 gives -60 and 1e40 for
    // freq4 gives 20000.
    const Case cases[] = {
        { "<tarnwellpreset gain3=\"6.0\"/>", { { "gain3", 6.0f } } },
        { "<?xml version=\"1.0\"?>\n<TARNWELLPRESET\n  q2 = '2.5'   output=\"  -3.5dB\"></TARNWELLPRESET>",
          { { "q2", 2.5f }, { "output", -3.5f } } },
        { "<TarnwellPreset bypass=\"1.0\" input=\"9.0\" nonsense=\"4\" gain5=\"2\"/>", { { "gain5", 2.0f } } },
        { "<TarnwellPreset gain3=\"loud\" freq2=\"high\" thresh2=\"-99\"/>",
          { { "gain3", 0.0f }, { "freq2", 20.0f }, { "thresh2", -60.0f } } },
        { "<TarnwellPreset gain3=\"nan\" q2=\"-nan\" freq4=\"1e40\" gain4=\"-1e300\"/>",
          { { "gain3", 0.0f }, { "q2", 0.1f }, { "freq4", 20000.0f }, { "gain4", -18.0f } } },
        { "<TarnwellPreset/>", {} },
    };

    for (const auto& c : cases)
    {
        // Starts from a factory preset, so parameters missing from the file must be moved back to
        // their defaults and not just left alone.
        processor->loadFactoryPreset (11);
        setReal ("bypass", 0.0f);
        // One of the files holds input="9.0", so finding -2 afterwards shows that the attribute
        // was ignored.
        setReal ("input", -2.0f);
        const auto file = presetFolder().getChildFile ("Any.twpreset");
        writeFile (file, c.text);

        ASSERT_TRUE (processor->loadUserPresetFile (file)) << c.text;
        for (auto* p : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = ranged->getParameterID();
            if (id == "bypass" || id == "oversampling" || id == "input" || id == "sidechain")
                continue;
            const auto it = c.expected.find (id);
            const float expected =
                it != c.expected.end() ? it->second : ranged->convertFrom0to1 (ranged->getDefaultValue());
            // The tolerance grows with the value: 1e-4 for a gain of 0, but 2 for a frequency of
            // 20000, where float conversion costs more.
            EXPECT_NEAR (real (id), expected, 1e-4f * juce::jmax (1.0f, std::abs (expected))) << c.text << " " << id;
        }
        EXPECT_EQ (real ("bypass"), 0.0f) << c.text;
        EXPECT_EQ (real ("input"), -2.0f) << c.text;
        EXPECT_EQ (processor->getState()["preset"].toString(), "Any");
        EXPECT_TRUE ((bool)processor->getState()["presetUser"]);
        EXPECT_FALSE (processor->isModifiedFromLoadedPreset());
    }
}

TEST_F (PresetFiles, LoadFailuresChangeNothing)
{
    const auto folder = presetFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    writeFile (folder.getChildFile ("Malformed.twpreset"), "<TarnwellPreset gain3=\"6.0");
    writeFile (folder.getChildFile ("Brackets.twpreset"), "<<TarnwellPreset/>");
    writeFile (folder.getChildFile ("Unclosed.twpreset"), "<TarnwellPreset><Band></TarnwellPreset>");
    // Well-formed, but with the root tag of the processor's saved state in place of the preset's.
    writeFile (folder.getChildFile ("Wrong.twpreset"), "<Tarnwell gain3=\"6.0\"/>");
    writeFile (folder.getChildFile ("Empty.twpreset"), "");
    writeFile (folder.getChildFile ("Text.twpreset"), "gain3=6");
    // A folder can carry the preset extension too; loading it has to fail like a missing file.
    ASSERT_TRUE (folder.getChildFile ("Folder.twpreset").getChildFile ("inner").createDirectory().wasOk());
    writeFile (folder.getChildFile ("Instruction.twpreset"),
               "<TarnwellPreset gain3=\"6.0\"><?x?>text</TarnwellPreset>");
    // The length counts raw bytes: 23 before the value, 2 in it and 3 after it make 28. The byte
    // e2 announces a character of three bytes, but the closing quote follows after the second.
    ASSERT_TRUE (folder.getChildFile ("Broken.twpreset").replaceWithData ("<TarnwellPreset gain3=\"\xe2\x82\"/>", 28));

    processor->loadFactoryPreset (4);
    // The value differs from the preset's snapshot and from the 6.0 in several of the files, so a
    // partial load would show.
    setReal ("gain3", 1.0f);
    const auto stateBefore = stateXml();
    const auto valuesBefore = normalisedValues();

    for (const char* name : { "Missing", "Malformed", "Brackets", "Unclosed", "Wrong", "Empty", "Text", "Folder",
                              "Instruction", "Broken" })
    {
        EXPECT_FALSE (processor->loadUserPresetFile (folder.getChildFile (juce::String (name) + ".twpreset"))) << name;
        EXPECT_EQ (stateXml(), stateBefore) << name;
        EXPECT_EQ (normalisedValues(), valuesBefore) << name;
    }

    // Root can read a file whatever its mode, so the locked case would load there and is left out.
    if (! runningAsRoot())
    {
        const auto locked = folder.getChildFile ("Locked.twpreset");
        writeFile (locked, "<TarnwellPreset gain3=\"6.0\"/>");
        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
        EXPECT_FALSE (processor->loadUserPresetFile (locked));
        EXPECT_EQ (stateXml(), stateBefore);
    }
}

TEST_F (PresetFiles, LoadDoesNotFollowReferencesToOtherFiles)
{
    const auto folder = presetFolder();
    // The entity would give gain3 the value 12 if the parser fetched this neighbouring file.
    writeFile (folder.getChildFile ("values.dtd"), "<!ENTITY loud \"12.0\">");
    const auto file = folder.getChildFile ("Outside.twpreset");
    writeFile (file,
               "<!DOCTYPE TarnwellPreset SYSTEM \"values.dtd\">\n<TarnwellPreset gain3=\"&loud;\" gain4=\"3.0\"/>");

    ASSERT_TRUE (processor->loadUserPresetFile (file));
    // The unresolved reference leaves gain3 at 0, while gain4 shows that the rest of the same file
    // was still read.
    EXPECT_EQ (real ("gain3"), 0.0f);
    EXPECT_FLOAT_EQ (real ("gain4"), 3.0f);
}

TEST_F (PresetFiles, ListingIsNaturalCaseInsensitiveAndFlat)
{
    const auto folder = presetFolder();
    // Plain character order would put "mix 10" before "mix 2" and capitals before small letters.
    // Here digits compare as numbers and case is ignored.
    for (const char* name : { "c", "B", "a", "mix 10", "mix 2", "Mix 3" })
        writeFile (folder.getChildFile (juce::String (name) + ".twpreset"), "<TarnwellPreset/>");
    // This file, the one in a subfolder and the folder with the preset extension must all be
    // missing from the list.
    writeFile (folder.getChildFile ("notes.txt"), "not a preset");
    writeFile (folder.getChildFile ("sub/inner.twpreset"), "<TarnwellPreset/>");
    ASSERT_TRUE (folder.getChildFile ("folder.twpreset").createDirectory().wasOk());

    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()),
               juce::StringArray ({ "a.twpreset", "B.twpreset", "c.twpreset", "mix 2.twpreset", "Mix 3.twpreset",
                                    "mix 10.twpreset" }));

    // These paths need not exist, as the comparison uses names alone. Names that differ just in
    // case compare false both ways, so they count as equal, which a sort requires of its ordering.
    const juce::File a ("/x/a.twpreset"), upperA ("/y/A.twpreset"), b ("/x/B.twpreset");
    EXPECT_TRUE (comparePresetFileNames (a, b));
    EXPECT_FALSE (comparePresetFileNames (b, a));
    EXPECT_FALSE (comparePresetFileNames (a, upperA));
    EXPECT_FALSE (comparePresetFileNames (upperA, a));
    EXPECT_TRUE (comparePresetFileNames (juce::File ("/x/take 9.twpreset"), juce::File ("/x/take 10.twpreset")));

    juce::Array<juce::File> files{ juce::File ("/x/z10.twpreset"), juce::File ("/x/Z9.twpreset"),
                                   juce::File ("/x/y.twpreset") };
    sortPresetFilesByName (files);
    EXPECT_EQ (namesOf (files), juce::StringArray ({ "y.twpreset", "Z9.twpreset", "z10.twpreset" }));
}

TEST_F (PresetFiles, LegacyFolderIsCopiedOnlyWhileTheNewOneIsMissing)
{
    writeFile (legacyFolder().getChildFile ("Old.twpreset"), "<TarnwellPreset gain3=\"2.0\"/>");
    writeFile (legacyFolder().getChildFile ("deeper/Nested.twpreset"), "<TarnwellPreset/>");

    // This first request triggers the copy. Nested.twpreset is copied along with its subfolder but
    // not listed, because the list is flat.
    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()), juce::StringArray ("Old.twpreset"));
    EXPECT_EQ (presetFolder().getChildFile ("Old.twpreset").loadFileAsString(), "<TarnwellPreset gain3=\"2.0\"/>");
    EXPECT_TRUE (presetFolder().getChildFile ("deeper/Nested.twpreset").existsAsFile());
    EXPECT_TRUE (legacyFolder().getChildFile ("Old.twpreset").existsAsFile());
    EXPECT_TRUE (legacyFolder().getChildFile ("deeper/Nested.twpreset").existsAsFile());

    // Later additions to the old folder stay there.
    writeFile (legacyFolder().getChildFile ("Later.twpreset"), "<TarnwellPreset/>");
    // The new folder exists by now, so neither this call nor the next listing copies again.
    EXPECT_EQ (TarnwellProcessor::getUserPresetFolder(), presetFolder());
    EXPECT_FALSE (presetFolder().getChildFile ("Later.twpreset").exists());
    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()), juce::StringArray ("Old.twpreset"));
}

TEST_F (PresetFiles, LegacyFolderIsIgnoredWhenTheNewOneExists)
{
    // Even an empty new folder stops the copy; whether it holds any presets does not matter.
    ASSERT_TRUE (presetFolder().createDirectory().wasOk());
    writeFile (legacyFolder().getChildFile ("Old.twpreset"), "<TarnwellPreset/>");
    EXPECT_TRUE (TarnwellProcessor::getUserPresetFiles().isEmpty());
    EXPECT_FALSE (presetFolder().getChildFile ("Old.twpreset").exists());

    // Saving is a caller of the folder rule too.
    presetFolder().deleteRecursively();
    // With the new folder gone again, the save itself brings over the old presets before adding
    // its own, so both names are listed.
    processor->saveUserPreset ("Fresh");
    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()),
               juce::StringArray ({ "Fresh.twpreset", "Old.twpreset" }));
}

TEST_F (PresetFiles, UserPresetSurvivesTheSavedState)
{
    setReal ("gain6", -4.0f);
    processor->saveUserPreset ("Mine");
    // Moves "Mine" into the inactive slot; the factory preset loaded next then belongs to the
    // active one. The block has to carry both.
    processor->switchSlot();
    processor->loadFactoryPreset (9);

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    TarnwellProcessor restored;
    restored.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (restored.getState()["preset"].toString(), getFactoryPresetName (9));

    // Brings the stored slot back together with its preset name, user flag and comparison
    // baseline, all of which came through the block.
    restored.switchSlot();
    EXPECT_EQ (restored.getState()["preset"].toString(), "Mine");
    EXPECT_TRUE ((bool)restored.getState()["presetUser"]);
    EXPECT_FALSE (restored.isModifiedFromLoadedPreset());
    EXPECT_FLOAT_EQ (restored.parameters.getParameter ("gain6")->convertFrom0to1 (
                         restored.parameters.getParameter ("gain6")->getValue()),
                     -4.0f);
}
