// Runs of the real binary that need more than one script: the same seed
// replays the same run, and saved clothes survive a restart of the game.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

using RunResult = testsupport::Shell::Result;

RunResult Play(const std::string& script, const std::string& data, const std::string& seed) {
    return testsupport::Shell::Run(std::string("TW_CONTENT_DIR=") + TW_SOURCE_DIR + "/content " + TW_BINARY_PATH +
                                   " --headless --scene GamePlay --fixed-dt 0.0166667 --seed " + seed + " --data " +
                                   data + " --script " + TW_TESTS_DIR + "/e2e/" + script);
}

TEST(Replay, TwoRunsWithTheSameSeedPrintTheSameLog) {
    testsupport::TempDir a, b, c;
    const RunResult first = Play("puzzle.tws", a.Path(), "1");
    const RunResult second = Play("puzzle.tws", b.Path(), "1");
    EXPECT_NE(first.output.find("script: 33 passed, 0 failed"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Random seed 1\n"), std::string::npos) << first.output;
    EXPECT_EQ(first.output, second.output);
    // Another seed picks another picture here, so the script's checks see it.
    const RunResult other = Play("puzzle.tws", c.Path(), "3");
    EXPECT_NE(other.output, first.output);
}

TEST(Replay, BoughtClothesAreStillOwnedAndWornAfterARestart) {
    testsupport::TempDir data;
    const RunResult shop = Play("shop.tws", data.Path(), "1");
    ASSERT_NE(shop.output.find("script: 39 passed, 0 failed"), std::string::npos) << shop.output;
    const RunResult again = Play("runs/shop_reopen.tws", data.Path(), "1");
    EXPECT_NE(again.output.find("script: 9 passed, 0 failed"), std::string::npos) << again.output;
}

}  // namespace
