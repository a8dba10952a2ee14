// The built plug-in as a host sees it: factory identity, parameters, buses and saved state.
#include "expected_parameters.h"
#include "host_state.h"
#include "saved_numbers.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using Set = juce::AudioChannelSet;

// A failed load is recorded without ending the test, since a fatal check cannot be used in a
// function that returns a value. Callers check the pointer again with ASSERT_NE before they use
// it.
std::unique_ptr<juce::AudioPluginInstance> makeInstance (Vst3Host& host)
{
    juce::String error;
    auto instance = host.createInstance (48000.0, 512, &error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The hosted parameter of that name, with a failure when there is none.
juce::AudioProcessorParameter* expectParameter (juce::AudioProcessor& p, const juce::String& name)
{
    auto* parameter = parameterNamed (p, name);
    if (parameter == nullptr)
        ADD_FAILURE() << "no parameter named " << name;
    // The recorded failure does not stop the test, so a null still reaches the caller.
    return parameter;
}

// Uses the framework's own writer, so the header and the length always fit the XML. Damaged
// headers come from rawBlock instead.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Builds by hand the layout that copyXmlToBinary writes: four magic bytes, a little-endian 32-bit
// length, the UTF-8 text and a zero byte. The length is taken as given and not checked against the
// text, so a case can announce 0 or -1 bytes in front of a complete text.
juce::MemoryBlock rawBlock (const char* magic, juce::int32 length, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt (length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The order of the input buses matters: the main input is bus 0 and the sidechain bus 1. A
// disabled sidechain is still added as a bus without channels, so the layout keeps the two input
// buses the plug-in declares.
juce::AudioProcessor::BusesLayout layout (Set in, Set out, Set sidechain)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.inputBuses.add (sidechain);
    l.outputBuses.add (out);
    return l;
}

// Normalised values in host order, so two instances can be compared position by position.
std::vector<float> valuesOf (juce::AudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
// Looks past the white space after each comma and drops the comma when a closing brace or bracket
// comes next. "[1, 2, ]" becomes "[1, 2 ]": the first comma is followed by a digit and stays, the
// second by the bracket and goes.
juce::String withoutTrailingCommas (const juce::String& text)
{
    juce::String result;
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == ',')
        {
            int next = i + 1;
            while (next < text.length() && juce::CharacterFunctions::isWhitespace (text[next]))
                ++next;
            // The length check comes first because the white-space scan may have run to the end of
            // the text; a comma with nothing behind it is kept.
            if (next < text.length() && (text[next] == '}' || text[next] == ']'))
                continue;
        }
        result += text[i];
    }
    return result;
}
} // namespace

// Checks the identity twice: as the host's scan of the module reports it, and as the bundle's
// moduleinfo.json states it. The two are separate sources, so a name or version changed in one
// place shows up here.
TEST (CoreHost, FactoryIdentity)
{
    Vst3Host host;
    // Fatal, because the next line takes the first description without a further check.
    ASSERT_EQ (host.descriptions.size(), 1);
    const auto& d = *host.descriptions[0];
    EXPECT_EQ (d.name, "Quillory");
    EXPECT_EQ (d.manufacturerName, "Danvale");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx|EQ");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);

    const auto moduleInfo = juce::File (Vst3Host::bundlePath()).getChildFile ("Contents/Resources/moduleinfo.json");
    ASSERT_TRUE (moduleInfo.existsAsFile());
    // The file has trailing commas, which the framework's strict parser refuses.
    juce::var info;
    const auto parsed = juce::JSON::parse (withoutTrailingCommas (moduleInfo.loadFileAsString()), info);
    ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();

    EXPECT_EQ (info["Name"].toString(), "Quillory");
    EXPECT_EQ (info["Version"].toString(), "1.0.0");
    const auto factory = info["Factory Info"];
    EXPECT_EQ (factory["Vendor"].toString(), "Danvale");
    EXPECT_EQ (factory["URL"].toString(), "");
    EXPECT_EQ (factory["E-Mail"].toString(), "");

    const auto* classes = info["Classes"].getArray();
    // getArray gives null when the value is missing or no array, so this has to stop the test
    // before the size is read.
    ASSERT_NE (classes, nullptr);
    ASSERT_EQ (classes->size(), 3);
    const char* const categories[] = { "Audio Module Class", "Component Controller Class",
                                       "Plugin Compatibility Class" };
    for (int i = 0; i < 3; ++i)
    {
        const auto& c = classes->getReference (i);
        SCOPED_TRACE (categories[i]);
        EXPECT_EQ (c["Category"].toString(), categories[i]);
        EXPECT_EQ (c["Name"].toString(), "Quillory");
        EXPECT_EQ (c["Vendor"].toString(), "Danvale");
        EXPECT_EQ (c["Version"].toString(), "1.0.0");
        // Compares the last 16 hex digits, which are eight of the id's sixteen bytes. The leading
        // half may differ from class to class.
        EXPECT_TRUE (c["CID"].toString().endsWith ("446E766C5472776C")) << c["CID"].toString();
        // Sub categories are expected of the first two classes; the compatibility class is not
        // checked for them.
        if (i < 2)
        {
            const auto* sub = c["Sub Categories"].getArray();
            ASSERT_NE (sub, nullptr);
            ASSERT_EQ (sub->size(), 2);
            EXPECT_EQ (sub->getReference (0).toString(), "Fx");
            EXPECT_EQ (sub->getReference (1).toString(), "EQ");
        }
    }
}

// Holds the plug-in's parameters against the expected table entry by entry. The position in the
// list is part of the check, so a parameter inserted or moved fails here even when its own
// properties are right.
TEST (CoreHost, ParametersInHostOrder)
{
    Vst3Host host;
    auto instance = makeInstance (host);
    ASSERT_NE (instance, nullptr);

    const auto& params = instance->getParameters();
    const auto& expected = expectedParameters();
    // Fatal, since the loop uses one index for both lists.
    ASSERT_EQ (params.size(), (int)expected.size());

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[(size_t)i];
        auto* p = params[i];
        SCOPED_TRACE (e.id.toStdString());
        EXPECT_EQ (p->getName (100), e.name) << "at host position " << i + 1;
        EXPECT_EQ (p->getLabel(), e.label);
        EXPECT_TRUE (p->isAutomatable());
        // The table keeps defaults in the parameter's own unit, while the host sees values from 0
        // to 1, so the default is normalised before the comparison. The next check shows that a
        // new instance starts at its defaults.
        EXPECT_NEAR (p->getDefaultValue(), e.normalise (e.defaultValue), 1e-5);
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1e-6);

        switch (e.kind)
        {
            case ExpectedParameter::Kind::boolean:
                EXPECT_EQ (p->getNumSteps(), 2);
                EXPECT_EQ (p->getText (0.0f, 100), "Off");
                EXPECT_EQ (p->getText (1.0f, 100), "On");
                break;
            case ExpectedParameter::Kind::choice:
                EXPECT_EQ (p->getNumSteps(), e.choices.size());
                // Choices lie evenly between 0 and 1: with three of them the texts are asked for
                // at 0, 0.5 and 1. The division needs at least two choices.
                for (int k = 0; k < e.choices.size(); ++k)
                    EXPECT_EQ (p->getText ((float)k / (float)(e.choices.size() - 1), 100), e.choices[k]);
                // For a choice the table's default is an index into the list of texts.
                EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.choices[(int)e.defaultValue]);
                break;
            case ExpectedParameter::Kind::linear:
            case ExpectedParameter::Kind::frequency:
            case ExpectedParameter::Kind::quality:
                for (const double x : { 0.0, 0.25, 0.5, 1.0 })
                {
                    const double v = e.denormalise (x);
                    // The text may be rounded to the parameter's step, which puts it off by up to
                    // half a step; 0.51 leaves a little room above that. The relative part covers
                    // float precision on large values. With v = 1000 and a step of 0.1 the
                    // tolerance is 0.1 + 0.051 = 0.151.
                    EXPECT_NEAR (p->getText ((float)x, 100).getDoubleValue(), v,
                                 std::abs (v) * 1e-4 + std::max (1e-4, e.step * 0.51))
                        << "text at " << x;
                }
                // No allowance for the step here: the text has to show the default itself. A
                // default of 1000 may be off by 0.1001 at most.
                EXPECT_NEAR (p->getText (p->getDefaultValue(), 100).getDoubleValue(), e.defaultValue,
                             std::abs (e.defaultValue) * 1e-4 + 1e-4);
                break;
        }
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    // The index counts from zero, so 78 is the parameter that the loop above reports as host
    // position 79.
    EXPECT_EQ (bypass->getParameterIndex(), 78);
}

// Looks at the buses of a new instance first, then asks about layouts without applying them, and
// at last applies two of them. The order matters, because the first checks describe the default
// layout.
TEST (CoreHost, BusLayouts)
{
    Vst3Host host;
    auto instance = makeInstance (host);
    ASSERT_NE (instance, nullptr);

    ASSERT_EQ (instance->getBusCount (true), 2);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    // The sidechain exists from the start but stays off until a host enables it.
    EXPECT_FALSE (instance->getBus (true, 1)->isEnabled());

    const Set none = Set::disabled();
    struct Case
    {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    // The accepted cases have the same mono or stereo set on the main input and output, with the
    // sidechain off, mono or stereo. Each refused case breaks one of these conditions.
    const Case cases[] = {
        { "stereo", layout (Set::stereo(), Set::stereo(), none), true },
        { "mono", layout (Set::mono(), Set::mono(), none), true },
        { "stereo with mono sidechain", layout (Set::stereo(), Set::stereo(), Set::mono()), true },
        { "stereo with stereo sidechain", layout (Set::stereo(), Set::stereo(), Set::stereo()), true },
        { "mono in, stereo out", layout (Set::mono(), Set::stereo(), none), false },
        { "stereo in, mono out", layout (Set::stereo(), Set::mono(), none), false },
        { "5.1", layout (Set::create5point1(), Set::create5point1(), none), false },
        { "stereo with 5.1 sidechain", layout (Set::stereo(), Set::stereo(), Set::create5point1()), false },
    };
    // checkBusesLayoutSupported only asks and leaves the current layout alone, so the cases do not
    // influence each other.
    for (const auto& c : cases)
        EXPECT_EQ (instance->checkBusesLayoutSupported (c.layout), c.accepted) << c.what;

    EXPECT_TRUE (instance->setBusesLayout (layout (Set::stereo(), Set::stereo(), Set::mono())));
    EXPECT_TRUE (instance->getBus (true, 1)->isEnabled());
    // Two main channels and one sidechain channel.
    EXPECT_EQ (instance->getTotalNumInputChannels(), 3);
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::mono(), Set::mono(), none)));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);
}

// Sends a full state from one instance through the host to another. Parameters are changed as a
// host changes them, the saved tree gets the remaining content by hand, and the result is loaded
// back into a, saved by a and loaded into b. What b holds must then equal the tree that was edited
// here.
TEST (CoreHost, StateTravelsWhole)
{
    Vst3Host host;
    auto a = makeInstance (host);
    ASSERT_NE (a, nullptr);

    // A fresh instance's state.
    const auto fresh = savedTree (*a);
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getTagName(), "Tarnwell");
    EXPECT_EQ (fresh->getStringAttribute ("pen"), "blue");
    EXPECT_EQ (fresh->getStringAttribute ("ab"), "A");
    EXPECT_EQ (fresh->getStringAttribute ("preset"), "Clean Page");
    EXPECT_NE (fresh->getChildByName ("LoadedPreset"), nullptr);
    ASSERT_NE (fresh->getChildByName ("Doodles"), nullptr);
    EXPECT_EQ (fresh->getChildByName ("Doodles")->getNumChildElements(), 1);

    // Change parameters the way a host does, then add everything else the state can hold.
    for (const auto& [name, value] : { std::pair<const char*, float>{ "Band 3 Gain", 0.8f },
                                       { "Band 6 Freq", 0.3f },
                                       { "Band 2 Shape", 1.0f },
                                       { "Output", 0.25f },
                                       { "Oversampling", 0.5f },
                                       { "Bypass", 1.0f } })
        if (auto* p = expectParameter (*a, name))
            p->setValueNotifyingHost (value);

    // Read after the parameter changes, so that loading the edited tree back does not undo them.
    auto tree = savedTree (*a);
    ASSERT_NE (tree, nullptr);
    tree->setAttribute ("pen", "black");
    tree->setAttribute ("ab", "B");
    tree->setAttribute ("preset", "Hand Made");
    tree->setAttribute ("presetUser", 1);
    tree->setAttribute ("editorWidth", 1500);
    auto* other = tree->createNewChildElement ("OtherVersion");
    other->setAttribute ("gain3", "2.5");
    auto* presetOfOther = other->createNewChildElement ("PresetOfOther");
    presetOfOther->setAttribute ("preset", "Telephone");
    presetOfOther->setAttribute ("presetUser", 0);
    presetOfOther->createNewChildElement ("LoadedPreset")->setAttribute ("gain3", "2.5");
    auto* doodles = tree->getChildByName ("Doodles");
    doodles->setAttribute ("v", 777);
    auto* line = doodles->createNewChildElement ("Line");
    line->setAttribute ("pts", "1.0,2.0;3.5,-4.5;");
    line->setAttribute ("ink", "black");
    // Loading the tree into a first means that the block for b is written by the plug-in and not
    // by this test.
    restoreChunk (*a, blockOf (*tree));

    // A fresh instance restored from the host's block ends with the same state and parameters.
    juce::MemoryBlock hostState;
    a->getStateInformation (hostState);
    auto b = makeInstance (host);
    ASSERT_NE (b, nullptr);
    b->setStateInformation (hostState.getData(), (int)hostState.getSize());

    // Compares all parameters, including those this test never touched.
    EXPECT_EQ (valuesOf (*b), valuesOf (*a));
    const auto restored = savedTree (*b);
    ASSERT_NE (restored, nullptr);
    // As value trees the two are equal when types, properties and the order of children match,
    // whatever the order of the attributes in the XML.
    EXPECT_TRUE (juce::ValueTree::fromXml (*restored).isEquivalentTo (juce::ValueTree::fromXml (*tree)))
        << restored->toString() << "\n---\n"
        << tree->toString();
    EXPECT_EQ (restored->getStringAttribute ("pen"), "black");
    EXPECT_EQ (restored->getIntAttribute ("editorWidth"), 1500);
    EXPECT_EQ (restored->getChildByName ("Doodles")->getIntAttribute ("v"), 777);
    EXPECT_NEAR (expectParameter (*b, "Band 3 Gain")->getValue(), 0.8f, 1e-4f);
    EXPECT_EQ (expectParameter (*b, "Bypass")->getValue(), 1.0f);
}

// Damaged blocks reach the plug-in through the host and are ignored.
TEST (CoreHost, BadStateBlocksAreIgnored)
{
    // The pen and the slot differ from those of a fresh instance, so a damaged copy that was
    // loaded after all would show in the saved tree.
    const juce::String valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tarnwell pen=\"black\" ab=\"B\">"
                               "<PARAM id=\"gain3\" value=\"7.5\"/></Tarnwell>";
    auto truncated = rawBlock ("VC2!", (juce::int32)valid.getNumBytesAsUTF8(), valid);
    // The header still announces the full length, while half of the block is gone.
    truncated.setSize (truncated.getSize() / 2);

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        bool hostReadsIt = true; // false: the framework's hosting side, which reads such bytes itself, cannot take it
    };
    // Literals with zero bytes inside need their size written out, as a string conversion would
    // stop at the first zero. The case that ends inside a reference has 4 magic, 4 length and 6
    // text bytes, 14 in all, and unlike the output of rawBlock no zero after the text.
    const Case cases[] = {
        { "empty", {} },
        { "magic only", juce::MemoryBlock ("VC2!", 4) },
        { "eight bytes", juce::MemoryBlock ("VC2!\x01\x00\x00\x00", 8) },
        { "other magic", rawBlock ("VC3!", (juce::int32)valid.getNumBytesAsUTF8(), valid) },
        { "zero length", rawBlock ("VC2!", 0, valid) },
        { "negative length", rawBlock ("VC2!", -1, valid) },
        { "malformed XML", rawBlock ("VC2!", 40, "<Tarnwell pen=\"black\"><PARAM id=") },
        { "truncated", truncated },
        { "wrong root tag", rawBlock ("VC2!", 60, "<TarnwellPreset gain3=\"7.5\" pen=\"black\"/>") },
        { "random bytes", juce::MemoryBlock ("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe\x00\x01garbage", 20) },
        { "text ending inside a reference", juce::MemoryBlock ("VC2!\x06\x00\x00\x00<T>&#x", 14), false },
        { "state ending inside a reference", rawBlock ("VC2!", 26, "<Tarnwell pen=\"black\">&#x4"), false },
        { "entity that holds itself",
          rawBlock ("VC2!", 98,
                    "<!DOCTYPE Tarnwell [<!ENTITY a \"\" > <!ENTITY b \"\" > <!ENTITY e "
                    "\"<a>&e;\">]><Tarnwell>&e;</Tarnwell>"),
          false },
    };

    Vst3Host host;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new instance for each case, so a block that gets through cannot disturb the cases
        // after it.
        auto instance = makeInstance (host);
        ASSERT_NE (instance, nullptr);
        expectParameter (*instance, "Band 4 Gain")->setValueNotifyingHost (0.75f);
        // Both views are recorded after the change above: the saved tree, and the values the host
        // sees. A block could alter one without the other.
        const auto before = savedTree (*instance);
        const auto valuesBefore = valuesOf (*instance);

        restoreChunk (*instance, c.chunk);

        const auto after = savedTree (*instance);
        ASSERT_NE (after, nullptr);
        // The false makes the order of attributes count as well.
        EXPECT_TRUE (after->isEquivalentTo (before.get(), false)) << after->toString();
        EXPECT_EQ (valuesOf (*instance), valuesBefore);
    }

    // Bytes the host itself cannot read do not reach the plug-in and change nothing either.
    auto instance = makeInstance (host);
    // This one instance takes the blocks one after another and is compared once at the end. They
    // go in through setStateInformation, the call a host uses for a whole saved state.
    ASSERT_NE (instance, nullptr);
    const auto before = savedTree (*instance);
    for (const auto& c : cases)
        if (c.hostReadsIt)
            instance->setStateInformation (c.chunk.getData(), (int)c.chunk.getSize());
    EXPECT_TRUE (savedTree (*instance)->isEquivalentTo (before.get(), false));

    // The same tag in other letter case is a good block.
    restoreChunk (*instance,
                  rawBlock ("VC2!", (juce::int32)valid.getNumBytesAsUTF8(), valid.replace ("Tarnwell", "TARNWELL")));
    // The counterpart to the cases above: a block from the same helper does load when its content
    // is good, so they are not ignored merely because of how rawBlock builds them.
    const auto accepted = savedTree (*instance);
    ASSERT_NE (accepted, nullptr);
    EXPECT_EQ (accepted->getStringAttribute ("pen"), "black");
    // The saved 7.5 lies in a range from -18 to 18, so the host sees 25.5 / 36, about 0.708.
    EXPECT_NEAR (expectParameter (*instance, "Band 3 Gain")->getValue(), (7.5f + 18.0f) / 36.0f, 1e-5f);
}

// A host hands back a damaged session: numbers that are not finite (or beyond a float) in parameter values, the
// editor width and the other A/B slot. Each damaged parameter keeps its value as the host sees it, the rest is
// restored, and the next state the host saves holds only numbers.
TEST (CoreHost, NonNumbersInAStateCountAsMissing)
{
    Vst3Host host;
    auto source = makeInstance (host);
    ASSERT_NE (source, nullptr);
    // The first three parameters are among those whose saved numbers are damaged below. Band 6
    // Freq stays whole and shows that the rest of the state is still restored.
    parameterNamed (*source, "Band 3 Gain")->setValueNotifyingHost (0.8f);
    parameterNamed (*source, "Band 2 Dyn Range")->setValueNotifyingHost (0.3f);
    parameterNamed (*source, "Output")->setValueNotifyingHost (0.6f);
    parameterNamed (*source, "Band 6 Freq")->setValueNotifyingHost (0.3f);
    const auto good = savedTree (*source);
    ASSERT_NE (good, nullptr);
    good->setAttribute ("editorWidth", 1500);
    auto* other = good->createNewChildElement ("OtherVersion");
    // One number of this element is damaged later and the other is not, so the test can tell a
    // dropped attribute from a dropped element.
    other->setAttribute ("gain3", "2.5");
    other->setAttribute ("freq6", "700.0");

    // Decides both which numbers are damaged and which result is expected for a parameter, so the
    // two cannot drift apart.
    auto damagedName = [] (const juce::String& name)
    { return name.endsWith (" Gain") || name.endsWith (" Dyn Range") || name == "Output"; };

    // "1e39" is a finite double but lies beyond the largest float, about 3.4e38, and the empty
    // text holds no number at all.
    for (const auto* text : { "nan", "nan0", "-nan", "inf", "1e39", "" })
    {
        SCOPED_TRACE (juce::String ("\"") + text + "\"");
        // A copy for each text, because good has to stay undamaged for the next round.
        juce::XmlElement damaged (*good);
        // The saved elements carry ids while damagedName goes by names, so the expected table
        // links the two.
        for (auto* param : damaged.getChildWithTagNameIterator ("PARAM"))
            for (const auto& e : expectedParameters())
                if (e.id == param->getStringAttribute ("id") && damagedName (e.name))
                    param->setAttribute ("value", text);
        damaged.setAttribute ("editorWidth", text);
        damaged.getChildByName ("OtherVersion")->setAttribute ("gain3", text);

        auto instance = makeInstance (host);
        ASSERT_NE (instance, nullptr);
        // Both values differ from those of source, 0.25 against 0.8 and 0.4 against 0.6, so a kept
        // value can be told from a restored one.
        parameterNamed (*instance, "Band 3 Gain")->setValueNotifyingHost (0.25f);
        parameterNamed (*instance, "Output")->setValueNotifyingHost (0.4f);
        const auto before = valuesOf (*instance);

        restoreChunk (*instance, blockOf (damaged));

        const auto after = valuesOf (*instance);
        const auto expected = valuesOf (*source);
        // Fatal, because the loop below indexes these lists together.
        ASSERT_EQ (after.size(), expected.size());
        const auto& params = instance->getParameters();
        for (size_t i = 0; i < after.size(); ++i)
        {
            const auto name = params[(int)i]->getName (100);
            EXPECT_TRUE (std::isfinite (after[i]) && after[i] >= 0.0f && after[i] <= 1.0f) << name << " " << after[i];
            // Band 3 Gain is damaged and must stay at 0.25 instead of taking 0.8 from source; Band
            // 6 Freq is not and must arrive at the 0.3 of source.
            EXPECT_NEAR (after[i], damagedName (name) ? before[i] : expected[i], 1e-6f) << name;
        }

        const auto saved = savedTree (*instance);
        ASSERT_NE (saved, nullptr);
        // Joined into one string so that a failure prints what was found.
        EXPECT_EQ (nonNumbersIn (*saved).joinIntoString (" "), juce::String()) << saved->toString();
        // The damaged width and gain are left out of the new state, not written with a substitute,
        // while the whole number beside the gain keeps its exact text.
        EXPECT_FALSE (saved->hasAttribute ("editorWidth"));
        ASSERT_NE (saved->getChildByName ("OtherVersion"), nullptr);
        EXPECT_FALSE (saved->getChildByName ("OtherVersion")->hasAttribute ("gain3"));
        EXPECT_EQ (saved->getChildByName ("OtherVersion")->getStringAttribute ("freq6"), "700.0");
    }
}
