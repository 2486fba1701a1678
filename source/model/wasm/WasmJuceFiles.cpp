// The file code JUCE's browser build leaves out: the special folders, copies, links and folder listings,
// on emscripten's POSIX calls. Under node (NODERAWFS) the paths are the machine's; in a page they name
// emscripten's in-memory file system.
#include <juce_core/juce_core.h>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace juce
{

File File::getSpecialLocation (const SpecialLocationType type)
{
    const auto home = SystemStats::getEnvironmentVariable ("HOME", "/home/web_user");

    switch (type)
    {
        // The media, document and desktop folders all fall back to the home folder itself, with no
        // subfolder.
        case userHomeDirectory:
        case userDocumentsDirectory:
        case userMusicDirectory:
        case userMoviesDirectory:
        case userPicturesDirectory:
        case userDesktopDirectory:
            return File (home);

        case userApplicationDataDirectory:
            return File (home).getChildFile (".config");

        case commonApplicationDataDirectory:
        case commonDocumentsDirectory:
            return File ("/var");

        case tempDirectory:
            return File (SystemStats::getEnvironmentVariable ("TMPDIR", "/tmp"));

        case globalApplicationsDirectory:
            return File ("/usr");

        // No path is given for the program itself: callers get an empty File.
        case invokedExecutableFile:
        case currentExecutableFile:
        case currentApplicationFile:
        case hostApplicationPath:
        default:
            return {};
    }
}

bool File::copyInternal (const File& dest) const
{
    FileInputStream in (*this);

    // The source is opened before the destination is deleted, so a source that cannot be read
    // leaves the old destination in place.
    if (! in.openedOk() || ! dest.deleteFile())
        return false;

    {
        // The inner scope closes the output before the clean-up below deletes the file.
        FileOutputStream out (dest);

        // The -1 copies to the end of the source; a count that differs from its size means a short
        // copy and counts as a failure.
        if (! out.failedToOpen() && out.writeFromInputStream (in, -1) == getSize())
        {
            // Buffered bytes may fail only when flushed, so the status is asked for afterwards.
            out.flush();

            if (out.getStatus().wasOk())
                return true;
        }
    }

    // A failed copy leaves no partial file behind.
    dest.deleteFile();
    return false;
}

bool File::isSymbolicLink() const
{
    // The target is only read, not looked up, so a link to something that no longer exists still
    // counts.
    return getNativeLinkedTarget().isNotEmpty();
}

String File::getNativeLinkedTarget() const
{
    char buffer[4096];
    const auto length = readlink (getFullPathName().toRawUTF8(), buffer, sizeof (buffer) - 1);
    // readlink adds no terminating zero, so the length is passed on. It returns -1 for a path that
    // is no link, which becomes length 0 and an empty string.
    return String::fromUTF8 (buffer, (int) jmax ((decltype (length)) 0, length));
}

class DirectoryIterator::NativeIterator::Pimpl
{
public:
    // The separator at the end lets next build an entry's path as parent + name. A folder that
    // cannot be opened leaves dir null, and next then returns false at once.
    Pimpl (const File& directory, const String& wildCardToMatch)
        : parent (File::addTrailingSeparator (directory.getFullPathName())),
          wildCard (wildCardToMatch),
          dir (opendir (directory.getFullPathName().toRawUTF8()))
    {
    }

    ~Pimpl()
    {
        if (dir != nullptr)
            closedir (dir);
    }

    bool next (String& name, bool* isDir, bool* isHidden, int64* fileSize, Time* modTime, Time* creationTime, bool* isReadOnly)
    {
        while (dir != nullptr)
        {
            const auto* entry = readdir (dir);

            if (entry == nullptr)
                return false;

            // Non-zero means no match. Case is ignored, so "*.txt" also finds "A.TXT".
            if (fnmatch (wildCard.toRawUTF8(), entry->d_name, FNM_CASEFOLD) != 0)
                continue;

            name = String::fromUTF8 (entry->d_name);
            struct stat info {};
            // stat follows links, so a link to a folder is reported as a folder. When it fails, as
            // for a broken link, the entry is still returned, with size and times of 0.
            const bool known = stat ((parent + name).toRawUTF8(), &info) == 0;

            if (isDir != nullptr)        *isDir = known && S_ISDIR (info.st_mode);
            if (isHidden != nullptr)     *isHidden = name.startsWithChar ('.');
            if (fileSize != nullptr)     *fileSize = known ? (int64) info.st_size : 0;
            // stat counts seconds and Time counts milliseconds.
            if (modTime != nullptr)      *modTime = Time (known ? (int64) info.st_mtime * 1000 : 0);
            if (creationTime != nullptr) *creationTime = Time (known ? (int64) info.st_ctime * 1000 : 0);
            if (isReadOnly != nullptr)   *isReadOnly = access ((parent + name).toRawUTF8(), W_OK) != 0;
            return true;
        }

        return false;
    }

private:
    String parent, wildCard;
    DIR* dir;

    JUCE_DECLARE_NON_COPYABLE (Pimpl)
};

DirectoryIterator::NativeIterator::NativeIterator (const File& directory, const String& wildCard)
    : pimpl (new Pimpl (directory, wildCard))
{
}

DirectoryIterator::NativeIterator::~NativeIterator() {}

bool DirectoryIterator::NativeIterator::next (String& name, bool* isDir, bool* isHidden, int64* fileSize,
                                              Time* modTime, Time* creationTime, bool* isReadOnly)
{
    return pimpl->next (name, isDir, isHidden, fileSize, modTime, creationTime, isReadOnly);
}

} // namespace juce
