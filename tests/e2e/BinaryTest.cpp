// The game binary as a user runs it: content checks, a corrupt save, bad options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

using RunResult = testsupport::Shell::Result;

// Runs the binary through the shell on the shipped content and compares its exit code and printed
// text with what each test expects. The arguments are pasted into the command unquoted, so paths
// given here must hold no spaces or shell characters. Tests that start the game pass a temporary
// data folder, which keeps their saves apart from each other and from a real one. The timeline
// test builds its own content folder and therefore calls the shell directly.
RunResult RunBinary(const std::string& args) {
    return testsupport::Shell::Run(std::string("TW_CONTENT_DIR=") + TW_SOURCE_DIR + "/content " +
                                   TW_BINARY_PATH + " " + args);
}

TEST(GameBinary, CheckAcceptsTheShippedContent) {
    RunResult r = RunBinary("--check");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("check: content is valid"), std::string::npos) << r.output;
}

// The texts in the loop begin after the file name, so the last check is the one that proves the
// name is printed too. The total of 4 matches the four faults listed, so an extra fault fails the
// test as a missing one does.
TEST(GameBinary, CheckNamesEveryFaultOfABrokenSceneAndFails) {
    std::string file = std::string(TW_TESTS_DIR) + "/fixtures/check/Broken.scene.json";
    RunResult r = RunBinary("--check " + file);
    EXPECT_EQ(r.exitCode, 1);
    for (const char* line : {
             ": objects[0].children[0].components[1].type: unknown type \"NoSuchType\"",
             ": objects[0].children[0].components[0].Activities: unresolved path \"/NoSuchObject\"",
             ": objects[1].components[0].Cash: expected an integer, got a string",
             ": objects[1].components[0].OnInit[0].call: unknown operation \"NoSuchOperation\" of ActivityManager",
             "check: 4 fault(s)"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
    EXPECT_NE(r.output.find(file + ": objects[1]"), std::string::npos) << "faults start with the file as given";
}

TEST(GameBinary, CheckNamesTheFileAndJsonPathOfEveryFaultOfABrokenTimeline) {
    testsupport::TempDir content;
    // The empty scene list keeps scenes out of the result, so the total of 6 counts the timeline's
    // faults alone.
    content.Write("scenes/SceneList.json", R"({ "scenes": [] })");
    // The second Camera key has two faults, a time of 0.5 after 1 and a position of two numbers.
    // Both are expected, so the check must go on after the first fault in a key.
    content.Write("timelines/Broken.timeline.json", R"({ "duration": -2, "tracks": [
        { "name": "Camera", "type": "Transform", "keys": [ { "time": 1, "position": [0, 1, 0] }, { "time": 0.5, "position": [0, 2] } ] },
        { "name": "Fade", "type": "Property", "property": "CanvasGroup.alpah", "keys": [ { "time": 0, "value": 1 } ] },
        { "name": "Story", "type": "Signal", "signals": [ { "time": 2 } ], "clips": [] } ] })");
    // No file follows --check here, so the broken timeline has to be found by way of the content
    // folder.
    RunResult r = testsupport::Shell::Run("TW_CONTENT_DIR=" + content.Path() + " " + TW_BINARY_PATH + " --check");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    for (const char* line : {
             "content/timelines/Broken.timeline.json: duration: a duration is 0",
             "content/timelines/Broken.timeline.json: tracks[0].keys[1].time: comes at 0.5, before the key before it",
             "content/timelines/Broken.timeline.json: tracks[0].keys[1].position: expected [x, y, z]",
             "content/timelines/Broken.timeline.json: tracks[1].property: CanvasGroup has no field \"alpah\"",
             "content/timelines/Broken.timeline.json: tracks[2].clips: unknown key \"clips\" in a Signal track",
             "content/timelines/Broken.timeline.json: tracks[2].signals[0]: a signal needs a \"name\"",
             "check: 6 fault(s)"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
}

TEST(GameBinary, ACorruptSaveIsKeptAsideAndTheGameStillPlays) {
    testsupport::TempDir data;
    // 4096 bytes of one repeated letter stand in for a damaged store under the name the game
    // opens.
    data.Write("store.db", std::string(4096, '\x5a'));
    // 30 frames of 0.02 s give 0.6 s of game time, enough for the first activity's start line to
    // be printed.
    RunResult r = RunBinary("--headless --scene GamePlay --fixed-dt 0.02 --frames 30 --data " + data.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("WakingUp Activity Start"), std::string::npos) << r.output;
    bool keptAside = false;
    // rfind with position 0 can match only at the start, so this tests for a prefix; what follows
    // it in the name is left open.
    for (const auto& e : std::filesystem::directory_iterator(data.Path()))
        if (e.path().filename().string().rfind("store.db.corrupt-", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside) << r.output;
}

// --size sets the screen: a headless picture has that size (read from the PNG's
// header). A phone plays in landscape, so an upright phone's screen is turned.
TEST(GameBinary, TheSizeOptionSetsTheScreensPixels) {
    struct Case {
        const char* platform;
        int width, height;
    };
    // Both cases ask for 360x640. The desktop keeps it, while android must come out as 640x360.
    for (const Case& c : {Case{"desktop", 360, 640}, Case{"android", 640, 360}}) {
        testsupport::TempDir dir;
        const std::string picture = dir / "shot.png";
        RunResult r = RunBinary(std::string("--headless --platform ") + c.platform +
                                " --size 360x640 --fixed-dt 0.02 --frames 3 --data " + dir.Path() + " --screenshot " + picture);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // Without offscreen rendering there is no picture to read, so the test is skipped here,
        // after the exit code has been checked but before the file is opened.
        if (r.output.find("Rendering offscreen") == std::string::npos) GTEST_SKIP() << "no offscreen GL here";
        std::ifstream in(picture, std::ios::binary);
        // A PNG starts with an 8-byte signature, then 4 bytes of chunk length and 4 of chunk type.
        // The width is therefore at byte 16 and the height at byte 20, and 24 bytes are enough for
        // both.
        unsigned char header[24] = {};
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), sizeof header)) << r.output;
        // PNG numbers have their highest byte first: 360 is stored as 0, 0, 1, 104, and 1 * 256 +
        // 104 gives 360. The bytes are unsigned, so those of 128 and above do not turn negative
        // when widened.
        auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
        EXPECT_EQ(be32(16), c.width) << c.platform;
        EXPECT_EQ(be32(20), c.height) << c.platform;
    }
}

TEST(GameBinary, BadOptionsAndUnknownScenesAreClearErrors) {
    RunResult bad = RunBinary("--frobnicate");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("unknown option"), std::string::npos);
    testsupport::TempDir data;
    // The option is valid and only its value is unknown, so the run gets past option parsing, and
    // any non-zero code will do.
    RunResult scene = RunBinary("--headless --scene Nowhere --frames 1 --data " + data.Path());
    EXPECT_NE(scene.exitCode, 0);
    EXPECT_NE(scene.output.find("\"Nowhere\" is not in the scene list"), std::string::npos) << scene.output;
    RunResult help = RunBinary("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--fixed-dt"), std::string::npos);
}

}  // namespace
