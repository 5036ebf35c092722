// The game binary as a user runs it: content checks, a corrupt save, bad options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

using RunResult = testsupport::Shell::Result;

RunResult RunBinary(const std::string& args) {
    return testsupport::Shell::Run(std::string("TW_CONTENT_DIR=") + TW_SOURCE_DIR + "/content " +
                                   TW_BINARY_PATH + " " + args);
}

TEST(GameBinary, CheckAcceptsTheShippedContent) {
    RunResult r = RunBinary("--check");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("check: content is valid"), std::string::npos) << r.output;
}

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

TEST(GameBinary, ACorruptSaveIsKeptAsideAndTheGameStillPlays) {
    testsupport::TempDir data;
    data.Write("store.db", std::string(4096, '\x5a'));
    RunResult r = RunBinary("--headless --scene GamePlay --fixed-dt 0.02 --frames 30 --data " + data.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("WakeUp Activity Start"), std::string::npos) << r.output;
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(data.Path()))
        if (e.path().filename().string().rfind("store.db.corrupt-", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside) << r.output;
}

TEST(GameBinary, BadOptionsAndUnknownScenesAreClearErrors) {
    RunResult bad = RunBinary("--frobnicate");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("unknown option"), std::string::npos);
    testsupport::TempDir data;
    RunResult scene = RunBinary("--headless --scene Nowhere --frames 1 --data " + data.Path());
    EXPECT_NE(scene.exitCode, 0);
    EXPECT_NE(scene.output.find("\"Nowhere\" is not in the scene list"), std::string::npos) << scene.output;
    RunResult help = RunBinary("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--fixed-dt"), std::string::npos);
}

}  // namespace
