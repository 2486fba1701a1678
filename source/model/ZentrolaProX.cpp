#include "model/ZentrolaProX.h"
#include "model/PlainXml.h"
#include "model/RegularFileRead.h"
#include "model/SettingsFolder.h"

#include <algorithm>
#include <iostream>

namespace omro
{

namespace
{
    constexpr int xProductCode = 94;
    const juce::Identifier modesKey { "modes" };

    juce::File& settingsFolderOverride()
    {
        static juce::File folder;
        return folder;
    }


    // Mapping files are a few kilobytes; anything much larger is not one.
    constexpr size_t maximumMappingFileSize = 1024 * 1024;

    // map > controls > control.
    constexpr int mappingFileDepth = 3;

    // Whole numbers only: an empty text, a sign, blanks or a fraction are not a control's number.
    bool readWholeNumber (const juce::String& text, int& result)
    {
        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
            return false;

        result = text.getIntValue();
        return true;
    }

    // The map a file holds, built afresh from its validated values with only the document's own elements
    // and attributes, so that what the editor shows, sends and saves is one and the same. Invalid unless
    // the file yields one of the four maps the editor and the transfer can work on: a supported mode and
    // exactly the controls 1 to 114, each of its own kind, on a real channel and with a data byte for a value.
    juce::ValueTree readMap (const juce::XmlElement& root)
    {
        const auto mode = parseModeKey (root.getStringAttribute (ids::mode));

        if (! isSupportedMode (mode) || root.getStringAttribute (ids::mode) != modeKey (mode))
            return {};

        const auto* controls = root.getChildByName (ids::controls);

        if (controls == nullptr)
            return {};

        struct Values { juce::String type; int chan = 0, value = 0; bool seen = false; };
        Values values[numControls];

        for (const auto* control : controls->getChildWithTagNameIterator (ids::control))
        {
            int id = 0;

            if (! readWholeNumber (control->getStringAttribute (ids::id), id) || recordIndex (id) < 0)
                return {};

            auto& v = values[recordIndex (id)];

            if (v.seen || control->getStringAttribute (ids::kind) != kindText (kindOfControl (id)))
                return {};

            if (! readWholeNumber (control->getStringAttribute (ids::chan), v.chan) || v.chan < 1 || v.chan > 16)
                return {};

            if (! readWholeNumber (control->getStringAttribute (ids::value), v.value) || v.value > 127)
                return {};

            // The document's type texts; any other, or none, reads back as Note and is kept as what it reads
            // as. The empty text, which files written before Program had a text of its own hold for it, is
            // kept as it is and reads as Note, as it always has.
            const auto type = control->getStringAttribute (ids::type, "note");
            v.type = type == "cc" || type == "pitch" || type == "program" || type.isEmpty() ? type : juce::String ("note");
            v.seen = true;
        }

        juce::ValueTree map (ids::map);
        map.setProperty (ids::mode, modeKey (mode), nullptr);
        map.setProperty (ids::name, modeDisplayName (mode), nullptr);
        juce::ValueTree list (ids::controls);

        for (int id = 1; id <= numControls; ++id)
        {
            const auto& v = values[recordIndex (id)];

            if (! v.seen)
                return {};

            juce::ValueTree control (ids::control);
            control.setProperty (ids::id, id, nullptr);
            control.setProperty (ids::kind, kindText (kindOfControl (id)), nullptr);
            control.setProperty (ids::type, v.type, nullptr);
            control.setProperty (ids::chan, v.chan, nullptr);
            control.setProperty (ids::value, v.value, nullptr);
            list.appendChild (control, nullptr);
        }

        map.appendChild (list, nullptr);
        return map;
    }

    // In User Defined mode a control's type is what the surface sends, so the type the file's text is read
    // as (the empty and unknown texts as Note) must be one its kind can send: Note, CC or Program for a
    // button, CC or Pitch for the other kinds.
    bool typesFitKinds (const juce::ValueTree& tree)
    {
        for (const auto& control : tree.getChildWithName (ids::controls))
        {
            const auto kind = kindOfControl ((int) control[ids::id]);
            const auto nibble = typeNibbleForTextIndex (parseTypeText (control[ids::type].toString()));

            if (messageTypeForIndex (kind, messageTypeIndex (kind, nibble)) != nibble)
                return false;
        }

        return true;
    }

    // The map a file holds when the editor would load it, else an invalid map. Only a regular file of a
    // mapping file's size is read, so that a FIFO, a device or a huge file fails at once; a document type,
    // entities or deep nesting are refused before JUCE parses it. Load File and the question before it
    // both read a file through this, so that no question is asked about a file that will not load.
    MappingTree readLoadableMap (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! readRegularFile (file, maximumMappingFileSize + 1, data) || data.getSize() > maximumMappingFileSize)
            return MappingTree (juce::ValueTree());

        const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

        if (! isPlainXml (text, mappingFileDepth))
            return MappingTree (juce::ValueTree());

        const auto xml = juce::XmlDocument::parse (text);

        if (xml == nullptr)
            return MappingTree (juce::ValueTree());

        MappingTree loaded (readMap (*xml));

        if (loaded.isValid() && loaded.getMode() == userDefinedMode && ! typesFitKinds (loaded.getTree()))
            return MappingTree (juce::ValueTree());

        return loaded;
    }

    // The working tables of the MCP family, which a change of a map may write besides its nodes.
    struct McpTables
    {
        MessageTable tables[3];

        static McpTables take()
        {
            return { { workingTable (mcpMode), workingTable (logicMode), workingTable (userDefinedMode) } };
        }

        void restore() const
        {
            workingTable (mcpMode) = tables[0];
            workingTable (logicMode) = tables[1];
            workingTable (userDefinedMode) = tables[2];
        }

        bool operator== (const McpTables& other) const
        {
            for (int t = 0; t < 3; ++t)
                for (size_t i = 0; i < tables[t].size(); ++i)
                    if (tables[t][i].type != other.tables[t][i].type || tables[t][i].status != other.tables[t][i].status
                        || tables[t][i].data != other.tables[t][i].data)
                        return false;

            return true;
        }
    };

    // One step of the tables on an undo history, beside the node changes of the same step.
    class TablesChange : public juce::UndoableAction
    {
    public:
        TablesChange (const McpTables& beforeChange, const McpTables& afterChange) : before (beforeChange), after (afterChange) {}

        bool perform() override { after.restore(); return true; }
        bool undo() override    { before.restore(); return true; }
        int getSizeInUnits() override { return (int) sizeof (McpTables); }

    private:
        McpTables before, after;
    };
}

//==============================================================================
class ZentrolaProX::Impl
{
public:
    Impl()
    {
        for (int m = 0; m < numSupportedModes; ++m)
            modes.appendChild (MappingTree ((ControlMode) m).getTree(), nullptr);

        setMode (mcpMode);
        productCode = xProductCode;
        mode = mcpMode;
        markAllUnchanged();
    }

    virtual ~Impl() = default;

    void setMode (ControlMode newMode)
    {
        mode = newMode;
        currentMap = modes.getChildWithProperty (ids::mode, modeKey (newMode));
        modes.setProperty (ids::current, modeKey (newMode), nullptr);
    }

    juce::Result loadMapping (const juce::File& file)
    {
        const auto loaded = readLoadableMap (file);

        if (! loaded.isValid())
            return juce::Result::fail ("Could not load mapping data");

        const auto loadedMode = loaded.getMode();

        // The load is one step of its mode's undo history.
        auto& undoManager = undoManagers[loadedMode];
        undoManager.beginNewTransaction();
        const auto tablesBefore = McpTables::take();

        const auto previous = modes.getChildWithProperty (ids::mode, modeKey (loadedMode));
        const auto position = modes.indexOf (previous);

        if (position >= 0)
            modes.removeChild (position, &undoManager);

        modes.addChild (loaded.getTree(), position, &undoManager);
        setMode (loadedMode);

        if (loadedMode == userDefinedMode)
            rewriteUserDefinedTable (loaded);

        recordTables (undoManager, tablesBefore);
        undoManager.beginNewTransaction();
        markUnchanged (loadedMode);
        return juce::Result::ok();
    }

    static void recordTables (juce::UndoManager& undoManager, const McpTables& before)
    {
        const auto after = McpTables::take();

        if (! (after == before))
            undoManager.perform (new TablesChange (before, after));
    }

    juce::ValueTree mapOf (ControlMode m) const
    {
        return modes.getChildWithProperty (ids::mode, modeKey (m));
    }

    void markUnchanged (ControlMode m)
    {
        if (juce::isPositiveAndBelow ((int) m, numSupportedModes))
            keptMaps[m] = mapOf (m).createCopy();
    }

    void markAllUnchanged()
    {
        for (int m = 0; m < numSupportedModes; ++m)
            markUnchanged ((ControlMode) m);
    }

    juce::Result saveMapping (const juce::File& file)
    {
        auto xml = currentMap.createXml();

        if (xml == nullptr)
            return juce::Result::fail ("Could not save current mapping to disk");

        // An empty folder of that name would be replaced by the file.
        if (file == juce::File() || file.isDirectory() || ! xml->writeTo (file, juce::XmlElement::TextFormat()))
            return juce::Result::fail ("Failed to write mapping file");

        markUnchanged ((ControlMode) parseModeKey (currentMap[ids::mode].toString()));
        return juce::Result::ok();
    }

    void saveSettings()
    {
        const auto file = getSettingsFile();
        settings = std::make_unique<juce::PropertiesFile> (file, getSettingsOptions());

        if (auto xml = modes.createXml())
            settings->setValue (modesKey.toString(), xml.get());

        // Written now rather than when the store is closed, which would swallow a failure.
        if (! settings->save())
            std::cerr << "Could not write the settings file " << file.getFullPathName() << std::endl;
    }

    int productCode = 0;
    int mode = mcpMode;
    // The user settings file; opened at exit and written when it is closed.
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::ValueTree modes { ids::modes };
    juce::ValueTree currentMap;
    juce::String deviceName;
    juce::UndoManager undoManagers[numSupportedModes];
    // Set while recordChange runs a change, so that a change made within it joins its step.
    bool recordingChange = false;
    // Each mode's map as it was when last loaded or saved.
    juce::ValueTree keptMaps[numSupportedModes];

private:
    static void rewriteUserDefinedTable (const MappingTree& map)
    {
        auto& table = workingTable (userDefinedMode);

        for (int id = 1; id <= numControls; ++id)
        {
            const auto control = map.findControl (id);
            const auto nibble = typeNibbleForTextIndex (parseTypeText (control[ids::type].toString()));
            const auto channel = (int) control.getProperty (ids::chan, 1);
            const auto value = (int) control.getProperty (ids::value, 0);

            auto& record = table[(size_t) recordIndex (id)];
            record.type = (std::uint8_t) nibble;
            record.status = (std::uint8_t) ((nibble << 4) | ((channel - 1) & 0x0F));
            record.data = (std::uint8_t) value;
        }
    }
};

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (ZentrolaProX)

ZentrolaProX::ZentrolaProX()
    : impl (std::make_unique<Impl>())
{
}

ZentrolaProX::~ZentrolaProX()
{
    impl->saveSettings();
    impl.reset();   // closing the settings file writes it
    clearSingletonInstance();
}

juce::ValueTree ZentrolaProX::getCurrentMap()
{
    return impl->currentMap;
}

ControlMode ZentrolaProX::getMode()
{
    return parseModeKey (impl->currentMap[ids::mode].toString());
}

void ZentrolaProX::setMode (ControlMode mode)
{
    // Only the four supported modes have a map; the editor and the transfer rely on a valid current map.
    if (! isSupportedMode (mode))
    {
        jassertfalse;
        return;
    }

    impl->setMode (mode);
}

int ZentrolaProX::getProductCode() const
{
    return impl->productCode;
}

void ZentrolaProX::setProductCode (int code)
{
    impl->productCode = code;
}

juce::String ZentrolaProX::getDeviceName() const
{
    return impl->deviceName;
}

void ZentrolaProX::setDeviceName (const juce::String& name)
{
    impl->deviceName = name;
}

juce::Result ZentrolaProX::loadMapping (const juce::File& file)
{
    return impl->loadMapping (file);
}

juce::Result ZentrolaProX::saveMapping (const juce::File& file)
{
    return impl->saveMapping (file);
}

std::optional<ControlMode> ZentrolaProX::readMappingFileMode (const juce::File& file)
{
    const auto map = readLoadableMap (file);

    if (! map.isValid())
        return {};

    return map.getMode();
}

juce::UndoManager& ZentrolaProX::getUndoManager (ControlMode mode)
{
    jassert (isSupportedMode (mode));
    return impl->undoManagers[isSupportedMode (mode) ? mode : mcpMode];
}

void ZentrolaProX::recordChange (const std::function<void()>& change)
{
    if (impl->recordingChange)
    {
        change();
        return;
    }

    const juce::ScopedValueSetter<bool> recording (impl->recordingChange, true);
    auto& undoManager = getUndoManager (getMode());
    undoManager.beginNewTransaction();
    const auto tablesBefore = McpTables::take();
    change();
    Impl::recordTables (undoManager, tablesBefore);
    undoManager.beginNewTransaction();
}

void ZentrolaProX::resetCurrentMap()
{
    const auto mode = getMode();

    recordChange ([this, mode]
    {
        // A reset of MCP or Logic resets all three MCP-family tables; the User Defined map keeps its values,
        // so its table keeps them too.
        const auto userDefinedTable = workingTable (userDefinedMode);
        MappingTree (impl->currentMap).applyModeDefaults (&getUndoManager (mode));

        if (mode != userDefinedMode)
            workingTable (userDefinedMode) = userDefinedTable;
    });
}

bool ZentrolaProX::undo()
{
    const auto mode = getMode();

    if (! getUndoManager (mode).undo())
        return false;

    // Undoing a load puts the earlier map back in the modes tree.
    impl->setMode (mode);
    return true;
}

bool ZentrolaProX::redo()
{
    const auto mode = getMode();

    if (! getUndoManager (mode).redo())
        return false;

    impl->setMode (mode);
    return true;
}

void ZentrolaProX::clearHistory()
{
    for (auto& undoManager : impl->undoManagers)
        undoManager.clearUndoHistory();

    impl->markAllUnchanged();
}

bool ZentrolaProX::isMapChanged (ControlMode mode)
{
    if (! isSupportedMode (mode))
        return false;

    return ! impl->mapOf (mode).isEquivalentTo (impl->keptMaps[mode]);
}

juce::ValueTree ZentrolaProX::getModes()
{
    return impl->modes;
}

void ZentrolaProX::setSettingsFolderOverride (const juce::File& folder)
{
    settingsFolderOverride() = folder;
}

juce::PropertiesFile::Options ZentrolaProX::getSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ZentrolaProX";
    options.filenameSuffix = ".conf";
    options.folderName = settingsSubfolder;
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}

juce::File ZentrolaProX::getSettingsFile()
{
    const auto options = getSettingsOptions();
    auto folder = settingsFolderOverride();

    if (folder == juce::File())
        folder = getSettingsFolderFromEnvironment();

    if (folder == juce::File())
        return chooseSettingsFile (options.getDefaultFile(), juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));

    return folder.getChildFile (options.applicationName).withFileExtension (options.filenameSuffix);
}

juce::File ZentrolaProX::chooseSettingsFile (const juce::File& allUsersFile, const juce::String& configHome)
{
    if (canWriteSettingsFile (allUsersFile))
        return allUsersFile;

    const auto options = getSettingsOptions();

    return getUsersOwnSettingsFolder (configHome).getChildFile (options.folderName)
                       .getChildFile (options.applicationName + options.filenameSuffix);
}

} // namespace omro
