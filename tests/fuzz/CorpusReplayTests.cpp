#include "FuzzTargets.h"
#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

// Every input of the fuzz corpora goes once more through the fuzz targets' entry points, without
// libFuzzer, so that an input that once broke a parser keeps being tried. A target that finds a property
// broken aborts the test program, naming the property on stderr.
namespace
{
    using Entry = void (*) (const std::uint8_t*, std::size_t);

    void replay (const char* folderName, Entry entry)
    {
        const auto folder = juce::File (OMRO_FUZZ_CORPUS_DIR).getChildFile (folderName);
        const auto files = folder.findChildFiles (juce::File::findFiles, false);
        ASSERT_FALSE (files.isEmpty()) << "no corpus in " << folder.getFullPathName();

        for (auto& file : files)
        {
            SCOPED_TRACE (file.getFileName());
            std::fprintf (stderr, "replaying %s\n", file.getFullPathName().toRawUTF8());
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            entry (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
        }
    }
}

TEST (FuzzCorpus, mappingFiles)         { replay ("mapping-file", omro::fuzz::mappingFile); }
TEST (FuzzCorpus, firmwareCatalogues)   { replay ("firmware-catalogue", omro::fuzz::firmwareCatalogue); }
TEST (FuzzCorpus, uploadAnswers)        { replay ("upload-answers", omro::fuzz::uploadAnswers); }
