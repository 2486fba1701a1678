/*
 * Checks where the model's settings file lies, what deleting the model writes to it, and what
 * happens when that write fails. The model exists once per process and cannot be created again
 * after deletion, so two tests start this same program as a child, filtered to the same test. An
 * environment variable tells the child which role it has, and another gives it the settings
 * folder. The parent then judges the child by its exit code, its output and the file left behind.
 */
#include "model/ZentrolaProX.h"
#include "ModelTestSupport.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace omro;
using namespace omro::test;

TEST (ModelSettings, LocationOfTheSettingsFile)
{
    TempFolder folder;
    const auto options = ZentrolaProX::getSettingsOptions();
    EXPECT_EQ (options.applicationName, "ZentrolaProX");
    EXPECT_EQ (options.filenameSuffix, ".conf");
    EXPECT_EQ (options.folderName, "Vexlar/ZentrolaProX");
    EXPECT_TRUE (options.commonToAllUsers);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsCompressedBinary);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);

    // The folder set in code is used directly, without the Vexlar/ZentrolaProX folders of the
    // options.
    ZentrolaProX::setSettingsFolderOverride (folder.get());
    EXPECT_EQ (ZentrolaProX::getSettingsFile(), folder.file ("ZentrolaProX.conf"));

    // An empty file takes the override away, so that the environment variable decides next.
    ZentrolaProX::setSettingsFolderOverride ({});
    const auto* previous = std::getenv ("OMRO_SETTINGS_FOLDER");
    // Copied, because the pointer from getenv may no longer be valid once the variable is changed.
    const juce::String saved (previous != nullptr ? previous : "");

    ::setenv ("OMRO_SETTINGS_FOLDER", folder.get().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (ZentrolaProX::getSettingsFile(), folder.file ("ZentrolaProX.conf"));

    ::unsetenv ("OMRO_SETTINGS_FOLDER");
    // With neither override nor variable, the choice falls to chooseSettingsFile, which gets the
    // all-users path and the user's configuration folder.
    EXPECT_EQ (ZentrolaProX::getSettingsFile(),
               ZentrolaProX::chooseSettingsFile (juce::File ("/var/Vexlar/ZentrolaProX/ZentrolaProX.conf"),
                                                 juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})));

    if (saved.isNotEmpty())
        ::setenv ("OMRO_SETTINGS_FOLDER", saved.toRawUTF8(), 1);

    // Keeps the rest of this process from resolving to the machine's real settings.
    ZentrolaProX::setSettingsFolderOverride (folder.get());
}

// Runs in a child process of this test program, where the model is fresh and may be deleted.
static void runFreshModelAndDeleteIt()
{
    auto* model = ZentrolaProX::getInstance();
    // A fatal assertion leaves only this function, but the failure still makes the child's exit
    // code non-zero, which the parent checks.
    ASSERT_NE (model, nullptr);

    // The state right after construction.
    const auto modes = model->getModes();
    EXPECT_EQ (modes.getType(), ids::modes);
    EXPECT_EQ (modes[ids::current].toString(), "mackie");
    ASSERT_EQ (modes.getNumChildren(), 4);

    const std::pair<const char*, const char*> maps[] =
        { { "mackie", "MCP" }, { "logic", "Logic" }, { "pro-tools", "HUI" }, { "user-defined", "User Defined (MCP)" } };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (modes.getChild (i)[ids::mode].toString(), maps[i].first);
        EXPECT_EQ (modes.getChild (i)[ids::name].toString(), maps[i].second);
    }

    EXPECT_EQ (model->getMode(), mcpMode);
    // The current map is the child of the modes tree itself, not a copy, which is why the edit
    // below reaches the saved settings.
    EXPECT_TRUE (model->getCurrentMap() == modes.getChild (0));
    EXPECT_EQ (model->getProductCode(), 94);
    EXPECT_EQ (model->getDeviceName(), "");

    // A change made through the current map reaches the settings written at exit.
    MappingTree (model->getCurrentMap()).findControl (1).setProperty (ids::value, 77, nullptr);

    ZentrolaProX::deleteInstance();
    EXPECT_EQ (ZentrolaProX::getInstance(), nullptr);   // never created a second time
}

TEST (ModelSettings, WrittenWhenTheModelIsDeleted)
{
    constexpr auto childVariable = "OMRO_MODEL_SETTINGS_CHILD";

    // Without this branch the child would start a child of its own, and so on without end.
    if (std::getenv (childVariable) != nullptr)
    {
        runFreshModelAndDeleteIt();
        return;
    }

    TempFolder folder;
    const auto settingsFile = folder.file ("ZentrolaProX.conf");

    // An old file is overwritten.
    {
        juce::PropertiesFile old (settingsFile, ZentrolaProX::getSettingsOptions());
        // Neither this value nor the file's old content may survive the child's exit.
        old.setValue ("modes", "stale");
        ASSERT_TRUE (old.save());
    }

    ::setenv (childVariable, "1", 1);
    ::setenv ("OMRO_SETTINGS_FOLDER", folder.get().getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess child;
    // The child takes over the environment as it is at this moment. Both variables are removed
    // right afterwards, before the result is checked, so that a failed start cannot leave them set
    // for later tests.
    const auto started = child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_filter=ModelSettings.WrittenWhenTheModelIsDeleted" });
    ::unsetenv (childVariable);
    ::unsetenv ("OMRO_SETTINGS_FOLDER");
    ASSERT_TRUE (started);

    // The output is read to its end before the wait: a child that filled the pipe with nobody
    // reading would block and never finish.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    ASSERT_EQ (child.getExitCode(), 0u) << output;

    // The framework's compressed binary property format.
    juce::MemoryBlock data;
    ASSERT_TRUE (settingsFile.loadFileAsData (data));
    // The next check reads four bytes, so there must be that many.
    ASSERT_GE (data.getSize(), 4u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data.getData(), 4), "CPRP");

    juce::PropertiesFile settings (settingsFile, ZentrolaProX::getSettingsOptions());
    ASSERT_TRUE (settings.isValidFile());
    // The modes are the only entry; the whole state of the maps is in that one value.
    EXPECT_EQ (settings.getAllProperties().size(), 1);

    const auto text = settings.getValue ("modes");
    EXPECT_TRUE (text.startsWith ("<modes current=\"mackie\">")) << text.substring (0, 100);
    // The XML is stored as a single line.
    EXPECT_FALSE (text.containsChar ('\n'));

    auto xml = settings.getXmlValue ("modes");
    ASSERT_NE (xml, nullptr);
    const auto modes = juce::ValueTree::fromXml (*xml);
    ASSERT_EQ (modes.getNumChildren(), 4);

    for (int mode = 0; mode < numSupportedModes; ++mode)
    {
        // Each saved map must equal a freshly built one, except for the one value the child
        // changed in the MCP map, the current one.
        MappingTree expected ((ControlMode) mode);

        if (mode == mcpMode)
            expected.findControl (1).setProperty (ids::value, 77, nullptr);

        EXPECT_EQ (xmlText (modes.getChild (mode)), xmlText (expected)) << mode;
    }
}

TEST (ModelSettings, TheUsersOwnFileWhenTheAllUsersFolderCannotBeWritten)
{
    TempFolder folder;
    // A plain file in the path stops folder creation even for an administrator, whom missing write
    // permission would not stop.
    ASSERT_TRUE (folder.file ("not-a-folder").replaceWithText ("a file where a folder would have to be made"));
    // Here the folder can be written, but the file's own name is taken by a folder.
    folder.file ("taken/ZentrolaProX.conf").createDirectory();

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto configHome = folder.file ("config");
    const auto usersOwn = configHome.getChildFile ("Vexlar/ZentrolaProX/ZentrolaProX.conf");
    const auto usersOwnInHome = home.getChildFile (".config/Vexlar/ZentrolaProX/ZentrolaProX.conf");

    // Each case gives the two inputs of chooseSettingsFile and the file it must choose.
    struct Case { const char* what; juce::File allUsers; juce::String configHome; juce::File expected; };
    // The first case needs no existing folders: it is enough that they can be made. When the
    // all-users file is ruled out, the user's configuration folder is used if it is a full path;
    // an empty text or one starting with ~ leads to .config in the home folder.
    const Case cases[] = {
        { "writable, folders still to be made", folder.file ("var/Vexlar/ZentrolaProX/ZentrolaProX.conf"), configHome.getFullPathName(),
          folder.file ("var/Vexlar/ZentrolaProX/ZentrolaProX.conf") },
        { "its folder cannot be made",    folder.file ("not-a-folder/Vexlar/ZentrolaProX.conf"), configHome.getFullPathName(), usersOwn },
        { "a folder in the file's place", folder.file ("taken/ZentrolaProX.conf"), configHome.getFullPathName(), usersOwn },
        { "no configuration folder set",  folder.file ("not-a-folder/ZentrolaProX.conf"), "", usersOwnInHome },
        { "a configuration folder that is no full path", folder.file ("not-a-folder/ZentrolaProX.conf"), "~/elsewhere", usersOwnInHome },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZentrolaProX::chooseSettingsFile (c.allUsers, c.configHome), c.expected) << c.what;

    // Once the first exit has written the all-users file, it stays the one chosen.
    const auto allUsers = cases[0].expected;
    ASSERT_TRUE (allUsers.getParentDirectory().createDirectory());
    ASSERT_TRUE (allUsers.replaceWithText ("written at the first exit"));
    EXPECT_EQ (ZentrolaProX::chooseSettingsFile (allUsers, configHome.getFullPathName()).getFullPathName(), allUsers.getFullPathName());
}

TEST (ModelSettings, AFailedWriteIsReportedOnStandardError)
{
    constexpr auto childVariable = "OMRO_MODEL_SETTINGS_FAILING_CHILD";

    if (std::getenv (childVariable) != nullptr)
    {
        ZentrolaProX::getInstance();
        // Deleting the model triggers the write, which fails because the parent has put the
        // settings folder below a plain file.
        ZentrolaProX::deleteInstance();
        return;
    }

    TempFolder folder;
    ASSERT_TRUE (folder.file ("not-a-folder").replaceWithText ("x"));
    const auto settingsFolder = folder.file ("not-a-folder/settings");

    ::setenv (childVariable, "1", 1);
    ::setenv ("OMRO_SETTINGS_FOLDER", settingsFolder.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_filter=ModelSettings.AFailedWriteIsReportedOnStandardError" });
    ::unsetenv (childVariable);
    ::unsetenv ("OMRO_SETTINGS_FOLDER");
    ASSERT_TRUE (started);

    // A child process started this way delivers standard error together with standard output, so
    // the message is found here.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    // A failed write is reported, but must not make the program crash or fail.
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("Could not write the settings file " + settingsFolder.getChildFile ("ZentrolaProX.conf").getFullPathName()))
        << output;
}
