#include "model/ZentrolaProX.h"

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace omro
{

namespace
{
    constexpr int xProductCode = 94;
    constexpr auto settingsFolderVariable = "OMRO_SETTINGS_FOLDER";
    const juce::Identifier modesKey { "modes" };

    // Whether the file can be written or created: the framework writes a temporary file beside it and
    // renames it, creating the missing folders first.
    bool canWriteFile (const juce::File& file)
    {
        if (file.isDirectory())
            return false;

        auto folder = file.getParentDirectory();

        while (! folder.exists())
        {
            const auto parent = folder.getParentDirectory();

            if (parent == folder)
                return false;

            folder = parent;
        }

        return folder.isDirectory() && access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
    }

    juce::File& settingsFolderOverride()
    {
        static juce::File folder;
        return folder;
    }


    // Whole numbers only: an empty text, a sign, blanks or a fraction are not a control's number.
    bool readWholeNumber (const juce::var& v, int& result)
    {
        if (! (v.isString() || v.isInt()))
            return false;

        const auto text = v.toString();

        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
            return false;

        result = text.getIntValue();
        return true;
    }

    // A file is taken only when it yields one of the four maps the editor and the transfer can work on:
    // a supported mode and exactly the controls 1 to 114, each of its own kind, on a real channel and
    // with a data byte for a value.
    bool isUsableMap (const juce::ValueTree& tree)
    {
        const auto key = tree[ids::mode].toString();

        if (! isSupportedMode (parseModeKey (key)))
            return false;

        const auto controls = tree.getChildWithName (ids::controls);

        if (! controls.isValid())
            return false;

        bool seen[numControls] = {};

        for (const auto& control : controls)
        {
            int id = 0, chan = 0, value = 0;

            if (! readWholeNumber (control[ids::id], id) || recordIndex (id) < 0 || seen[recordIndex (id)])
                return false;

            seen[recordIndex (id)] = true;

            if (control[ids::kind].isBinaryData() || control[ids::kind].toString() != kindText (kindOfControl (id)))
                return false;

            if (! readWholeNumber (control[ids::chan], chan) || chan < 1 || chan > 16)
                return false;

            if (! readWholeNumber (control[ids::value], value) || value > 127)
                return false;
        }

        return std::all_of (std::begin (seen), std::end (seen), [] (bool b) { return b; });
    }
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
        const auto failure = juce::Result::fail ("Could not load mapping data");

        if (! file.existsAsFile())
            return failure;

        // Parsed from its text so that entities declared in the file cannot pull other files into the map.
        auto xml = juce::XmlDocument::parse (file.loadFileAsString());

        if (xml == nullptr)
            return failure;

        MappingTree loaded (juce::ValueTree::fromXml (*xml));

        if (! loaded.isValid() || ! isUsableMap (loaded.getTree()))
            return failure;

        const auto loadedMode = loaded.getMode();
        const auto previous = modes.getChildWithProperty (ids::mode, modeKey (loadedMode));
        const auto position = modes.indexOf (previous);

        if (position >= 0)
            modes.removeChild (position, nullptr);

        modes.addChild (loaded.getTree(), position, nullptr);
        setMode (loadedMode);

        if (loadedMode == userDefinedMode)
            rewriteUserDefinedTable (loaded);

        return juce::Result::ok();
    }

    juce::Result saveMapping (const juce::File& file) const
    {
        auto xml = currentMap.createXml();

        if (xml == nullptr)
            return juce::Result::fail ("Could not save current mapping to disk");

        // An empty folder of that name would be replaced by the file.
        if (file == juce::File() || file.isDirectory() || ! xml->writeTo (file, juce::XmlElement::TextFormat()))
            return juce::Result::fail ("Failed to write mapping file");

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
    options.folderName = "Vexlar/ZentrolaProX";
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}

juce::File ZentrolaProX::getSettingsFile()
{
    const auto options = getSettingsOptions();
    auto folder = settingsFolderOverride();

    if (folder == juce::File())
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (settingsFolderVariable, {});

        if (fromEnvironment.isNotEmpty())
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    }

    if (folder == juce::File())
        return chooseSettingsFile (options.getDefaultFile(), juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));

    return folder.getChildFile (options.applicationName).withFileExtension (options.filenameSuffix);
}

juce::File ZentrolaProX::chooseSettingsFile (const juce::File& allUsersFile, const juce::String& configHome)
{
    if (canWriteFile (allUsersFile))
        return allUsersFile;

    // On Linux the all-users folder lies under /var, which only the administrator can write.
    const auto options = getSettingsOptions();
    const auto configFolder = configHome.startsWithChar ('/')
                                ? juce::File (configHome)
                                : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");

    return configFolder.getChildFile (options.folderName)
                       .getChildFile (options.applicationName + options.filenameSuffix);
}

} // namespace omro
