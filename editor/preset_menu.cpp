/*
 * Builds the preset menu and carries out what is chosen from it. Each entry's ID encodes its
 * action: factory and user presets are a base number plus a position, the other actions have fixed
 * IDs. showPresetMenu opens the menu with a callback that leads to handlePresetMenuResult, and
 * stepPreset makes up the same IDs, so both ways of changing preset share one path. The loaded
 * preset is known only by its name and its user flag in the processor's state, which decide the
 * tick and the entries offered.
 */
#include "editor/tarnwell_editor.h"

#include "editor/folder_reveal.h"
#include "editor/preset_names.h"
#include "editor/preset_trash.h"
#include "editor/processor_readings.h"
#include "processor/factory_presets.h"
#include "processor/tarnwell_processor.h"

namespace
{
// Building, handling and stepping all share these bases, so the ranges must not overlap: factory
// presets have to stay below firstUserId.
constexpr int firstFactoryId = 1000;
constexpr int firstUserId = 2000;
constexpr int saveNewId = 3000;
constexpr int saveOverId = 3001;
constexpr int deleteId = 3002;
constexpr int showFolderId = 3003;

// User files take the IDs 2000 .. 2999; files beyond the first thousand are neither listed nor stepped to.
constexpr int maxListedUserPresets = saveNewId - firstUserId;

juce::Array<juce::File> listedUserPresetFiles()
{
    auto files = TarnwellProcessor::getUserPresetFiles();
    if (files.size() > maxListedUserPresets)
        files.removeRange (maxListedUserPresets, files.size() - maxListedUserPresets);
    return files;
}

// The loaded user preset's file in the preset folder; none when the name (from a restored state, say) would
// lead out of the folder.
juce::File loadedUserPresetFile (const juce::String& name)
{
    const auto folder = TarnwellProcessor::getUserPresetFolder();
    if (folder == juce::File() || name.isEmpty())
        return {};
    const auto file = userPresetFileIn (folder, name);
    // The parent check refuses names that hold a path: "a/b" would lie in a subfolder "a", so no
    // file is returned.
    return file.getParentDirectory() == folder ? file : juce::File();
}

bool loadedUserPresetFileExists (const juce::String& name)
{
    const auto file = loadedUserPresetFile (name);
    return file != juce::File() && file.existsAsFile();
}
} // namespace

// The menu answers later, when the editor may be gone. The SafePointer turns null once the editor
// is deleted, and IDs of 0 or below, such as a dismissed menu, do nothing.
struct TarnwellEditor::presetMenuCallback
{
    void operator() (int id) const
    {
        if (id > 0 && editor != nullptr)
            editor->handlePresetMenuResult (id);
    }

    juce::Component::SafePointer<TarnwellEditor> editor;
};

std::function<void (int)> TarnwellEditor::makePresetMenuCallback (TarnwellEditor* editor)
{
    return presetMenuCallback{ editor };
}

juce::PopupMenu TarnwellEditor::buildPresetMenu() const
{
    const auto name = currentPresetName (processor);
    const auto user = isUserPresetLoaded (processor);

    juce::PopupMenu menu;
    menu.addSectionHeader ("presets");
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto factoryName = getFactoryPresetName (i);
        // Both the flag and the name must match, so a user preset named like a factory one does
        // not tick both.
        menu.addItem (firstFactoryId + i, factoryName, true, ! user && name == factoryName);
    }

    menu.addSectionHeader ("your presets");
    const auto files = listedUserPresetFiles();
    // A disabled line with an ID no action uses, so it cannot be chosen.
    if (files.isEmpty())
        menu.addItem (-1, "none yet: save one below", false, false);
    for (int i = 0; i < files.size(); ++i)
    {
        const auto fileName = files[i].getFileNameWithoutExtension();
        menu.addItem (firstUserId + i, fileName, true, user && name == fileName);
    }

    menu.addSeparator();
    menu.addItem (saveNewId, "save as a new preset...", true, false);
    // Saving over and deleting need a loaded user preset whose file is still there. Saving over is
    // also greyed out until something has changed.
    if (user && loadedUserPresetFileExists (name))
    {
        menu.addItem (saveOverId, "save over \"" + name + "\"", processor.isModifiedFromLoadedPreset(), false);
        menu.addItem (deleteId, "delete \"" + name + "\"", true, false);
    }
    menu.addItem (showFolderId, "show the presets folder", true, false);
    return menu;
}

void TarnwellEditor::showPresetMenu()
{
    closeInlineEditor (inlineEditorTarget != "#preset");
    // Text height, menu width and row height all follow the page scale, so the menu matches the
    // size of the page.
    prepareMenuLook (21.0f * scale);
    showEditorMenu (buildPresetMenu(), presetBoxArea, juce::roundToInt (presetBoxArea.getWidth() * scale),
                    juce::roundToInt (27.0f * scale), makePresetMenuCallback (this));
}

void TarnwellEditor::handlePresetMenuResult (int itemId)
{
    // Read afresh, so a position counts against the folder as it is now; one past the end matches
    // no branch and loads nothing.
    const auto files = listedUserPresetFiles();
    const auto name = currentPresetName (processor);
    const auto user = isUserPresetLoaded (processor);

    if (itemId >= firstFactoryId && itemId < firstFactoryId + numFactoryPresets)
    {
        processor.loadFactoryPreset (itemId - firstFactoryId);
    }
    else if (itemId >= firstUserId && itemId < firstUserId + files.size())
    {
        processor.loadUserPresetFile (files[itemId - firstUserId]);
    }
    else if (itemId == saveNewId)
    {
        showNamingBox();
    }
    else if (itemId == saveOverId)
    {
        if (user)
            processor.saveUserPreset (name);
    }
    else if (itemId == deleteId)
    {
        if (user)
        {
            if (loadedUserPresetFileExists (name))
                moveFileToTrash (loadedUserPresetFile (name));

            // With these entries gone, currentPresetName is empty and isUserPresetLoaded is false.
            // The parameter values are left as they are, so the sound stays.
            auto& state = processor.parameters.state;
            state.removeProperty ("preset", nullptr);
            state.removeProperty ("presetUser", nullptr);
            state.removeChild (state.getChildWithName ("LoadedPreset"), nullptr);
        }
    }
    else if (itemId == showFolderId)
    {
        const auto folder = TarnwellProcessor::getUserPresetFolder();
        // An empty File means there is no preset folder to show.
        if (folder != juce::File())
        {
            folder.createDirectory();
            revealFolder (folder);
        }
    }

    selectedBands.fill (false);
    repaint();
}

// Steps around a ring of factory presets followed by the listed user presets. The user flag
// chooses which part is searched, so equal names in the two parts are not confused.
void TarnwellEditor::stepPreset (int direction)
{
    const auto files = listedUserPresetFiles();
    const auto count = files.size();
    const auto name = currentPresetName (processor);

    int current = -1;
    if (isUserPresetLoaded (processor))
    {
        for (int i = 0; i < count; ++i)
            if (files[i].getFileNameWithoutExtension() == name)
                current = numFactoryPresets + i;
    }
    else
    {
        for (int i = 0; i < numFactoryPresets; ++i)
            if (getFactoryPresetName (i) == name)
                current = i;
    }

    const auto total = numFactoryPresets + count;
    int next = 0;
    if (current >= 0)
        next = ((current + (direction > 0 ? 1 : (direction < 0 ? -1 : 0))) % total + total) % total;
    else
        next = direction <= 0 ? total - 1 : 0;

    handlePresetMenuResult (next < numFactoryPresets ? firstFactoryId + next : firstUserId + next - numFactoryPresets);
}
