#include "model/UnwritableMapping.h"

namespace omro
{

juce::String explainUnwritableMapping (const juce::File& file)
{
    if (file.isDirectory())
        return file.getFullPathName() + ": is a folder";

    const auto folder = file.getParentDirectory();

    if (! folder.exists())
        return folder.getFullPathName() + ": no such folder";

    if (! folder.isDirectory())
        return folder.getFullPathName() + ": is not a folder";

    // The system's own reason, met the way the save meets it: a new file beside the one to replace.
    {
        const juce::TemporaryFile probe (file);
        juce::FileOutputStream out (probe.getFile());

        if (out.failedToOpen())
            return folder.getFullPathName() + ": " + out.getStatus().getErrorMessage();
    }

    return file.getFullPathName() + ": could not be written";
}

} // namespace omro
