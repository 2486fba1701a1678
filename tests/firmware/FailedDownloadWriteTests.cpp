#include "firmware/FirmwareCatalogue.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using namespace vexlar;
using omro::test::LoopbackHttpServer;
using omro::test::ScratchFolder;

namespace
{
    // Lowers the process's file-size limit for its lifetime; a write past it fails with EFBIG instead of
    // raising SIGXFSZ, which is ignored meanwhile.
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            auto lowered = previous;
            lowered.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &lowered);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = SIG_DFL;
    };
}

TEST (FirmwareDownload, aWriteThatFailsPartWayLeavesNoFileBehind)
{
    ScratchFolder served, target;
    served.getChildFile ("x").createDirectory();
    served.getChildFile ("x/zentrola_pro_x_v1.2.bin").replaceWithText ("IMAGE-BYTES");
    LoopbackHttpServer server (served.getFolder());
    ASSERT_TRUE (server.isRunning());

    // A write that fails part way leaves no file behind: the process's file-size limit stands for a full
    // disk, letting the first 4 of the 11 bytes through.
    const auto cut = target.getChildFile ("cut");
    juce::Result cutResult = juce::Result::ok();
    {
        const FileSizeLimit limit (4);
        cutResult = downloadFirmwareImage (juce::URL (server.getBaseUrl() + "x/zentrola_pro_x_v1.2.bin"), cut);
    }
    EXPECT_EQ (cutResult.getErrorMessage(), "Could not download firmware file");
    EXPECT_FALSE (cut.exists());
}
