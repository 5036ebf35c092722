// A running game told to stop (Ctrl+C, kill) finishes its frame, saves and
// exits 0, with or without a window, instead of dying mid-write or, headless
// with offscreen drawing, going on for ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

TEST(QuitSignal, TermAndIntEndTheRunCleanly) {
    testsupport::TempDir tmp;
    struct Case {
        const char* what;
        const char* signal;
        std::string more;  // further options
    };
    const std::string picture = tmp / "last.png";
    const Case cases[] = {
        {"headless, SIGTERM", "TERM", ""},
        {"headless, SIGINT", "INT", ""},
        {"headless drawing offscreen, SIGTERM", "TERM", " --screenshot '" + picture + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(picture);
        // The game runs until the signal, 3 s in; a run that ignores it is ended by force 20 s later.
        const auto r = testsupport::Shell::Run(std::string("timeout --preserve-status -k 20 -s ") + c.signal + " 3 '" +
                                               TW_BINARY_PATH + "' --headless --data '" + (tmp / "data") + "'" + c.more);
        EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
        if (r.output.find("Rendering offscreen") != std::string::npos) {
            EXPECT_TRUE(fs::exists(picture)) << "the screenshot of --screenshot is written on the way out";
        }
        EXPECT_TRUE(fs::exists(tmp / "data/store.db"));
    }
}

}  // namespace
