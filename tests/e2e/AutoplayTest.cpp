// The autoplay through the real binary where it cannot go on: a level's
// script that uses a verb a player has not, one whose step fails, and one that
// ends before its level has completed. Each plays the real menus into level 0
// on a content folder whose level 0 script is the case's (autoplay.day in
// CTest plays the shipped day to its end).
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A content folder that is the shipped one, but for content/autoplay/level0.tws.
std::string ContentWithLevel0(const testsupport::TempDir& dir, const std::string& level0) {
    const fs::path shipped = fs::path(TW_SOURCE_DIR) / "content";
    const fs::path content = dir / "content";
    fs::create_directories(content / "autoplay");
    for (const fs::directory_entry& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "autoplay") fs::create_directory_symlink(e.path(), content / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "autoplay"))
        if (e.path().filename() != "level0.tws") fs::create_symlink(e.path(), content / "autoplay" / e.path().filename());
    dir.Write("content/autoplay/level0.tws", level0);
    return content.string();
}

TEST(Autoplay, NamesTheLevelFileLineAndReasonWhereTheDayGetsStuck) {
    struct Case {
        const char* level0;
        const char* stuckAt;  // after "autoplay: stuck in level 0 (WakingUp) at content/autoplay/level0.tws"
    } cases[] = {
        {"until active /UI/SkipButton timeout 5\nstore set Cash 5000\n",
         ":2: \"store set\" is not a player's verb: a level's autoplay script uses only "},
        {"# the bed is never made\nuntil active /UI/HUD/Nowhere timeout 1\nclick /UI/SkipButton\n",
         ":2: until active /UI/HUD/Nowhere (timed out; got missing)"},
        {"until active /UI/SkipButton timeout 5\n\n",
         ":1: the script ended before the level completed (until active /UI/HUD/ActivityCompletePanel"},
    };
    // The three runs at once: each plays the splash and the menus first.
    testsupport::TempDir dirs[std::size(cases)];
    std::vector<std::future<testsupport::Shell::Result>> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string content = ContentWithLevel0(dirs[i], cases[i].level0);
        runs.push_back(std::async(std::launch::async, [content] {
            return testsupport::Shell::Run("TW_CONTENT_DIR=" + content + " " + TW_BINARY_PATH +
                                           " --headless --autoplay --seed 1");
        }));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].level0);
        const testsupport::Shell::Result r = runs[i].get();
        EXPECT_EQ(r.exitCode, 1) << r.output;
        const std::string stuck =
            "autoplay: stuck in level 0 (WakingUp) at content/autoplay/level0.tws" + std::string(cases[i].stuckAt);
        EXPECT_NE(r.output.find(stuck), std::string::npos) << stuck << "\n" << r.output;
        EXPECT_EQ(r.output.find("levels completed"), std::string::npos);
    }
}

}  // namespace
