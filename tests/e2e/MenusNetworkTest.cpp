// The menus script (tests/e2e/menus.tws) through the real binary while the
// analytics collector answers, is down, never answers, or there is no network
// at all: the script passes the same each time, and the hits that the
// answering collector receives are the screens the player went through.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/Collector.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Collector;

// The script as CTest plays it (offline), or with the network on.
std::string MenusScript(bool online = true) {
    std::ifstream in(std::string(TW_TESTS_DIR) + "/e2e/menus.tws");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    const size_t off = script.find("\nnetwork off\n");
    EXPECT_NE(off, std::string::npos) << "menus.tws no longer starts offline";
    if (online && off != std::string::npos) script.replace(off, 13, "\nnetwork on\n");
    return script;
}

// Plays `script` with analytics going to `host` over plain HTTP.
testsupport::Shell::Result Play(const testsupport::TempDir& dir, const std::string& host, const std::string& script) {
    const std::string settings =
        dir.Write("settings.json", R"({ "analytics.https": false, "analytics.host": ")" + host + R"(" })");
    const std::string file = dir.Write("menus.tws", script);
    return testsupport::Shell::Run(std::string("TW_CONTENT_DIR=") + TW_SOURCE_DIR + "/content " + TW_BINARY_PATH +
                                   " --headless --scene GamePlay --fixed-dt 0.0166667 --data " + dir / "data" +
                                   " --settings " + settings + " --script " + file);
}

bool Passed(const testsupport::Shell::Result& r) {
    return r.exitCode == 0 && r.output.find(" passed, 0 failed\n") != std::string::npos;
}

TEST(MenusNetwork, TheCollectorGetsEveryScreenOfTheWay) {
    testsupport::TempDir dir;
    Collector collector;
    const auto r = Play(dir, collector.Host(), MenusScript());
    EXPECT_TRUE(Passed(r)) << r.output;
    ASSERT_TRUE(collector.WaitForRequests(4, 5));
    std::string screens;
    for (const std::string& line : collector.Requests()) {
        const size_t at = line.find("&cd=");
        screens += line.substr(at + 4, line.find('&', at + 4) - at - 4) + " ";
    }
    for (const char* screen : {"MainMenu", "Level%20Selection", "WakingUp%20Activity%20Start",
                               "WakingUp%20Activity%20Completed"})
        EXPECT_NE(screens.find(screen), std::string::npos) << screen << " not among " << screens;
}

TEST(MenusNetwork, TheSameScriptPassesWhateverTheNetworkDoes) {
    const std::string script = MenusScript();
    {
        testsupport::TempDir dir;
        const auto r = Play(dir, "127.0.0.1:" + std::to_string(Collector::ClosedPort()), script);
        EXPECT_TRUE(Passed(r)) << "collector down:\n" << r.output;
    }
    {
        testsupport::TempDir dir;
        Collector silent(Collector::Mode::Silent);
        const auto r = Play(dir, silent.Host(), script);
        EXPECT_TRUE(Passed(r)) << "collector never answers:\n" << r.output;
        EXPECT_GT(silent.Connections(), 0u);
    }
    {
        testsupport::TempDir dir;
        Collector collector;
        const auto r = Play(dir, collector.Host(), MenusScript(false));
        EXPECT_TRUE(Passed(r)) << "network off:\n" << r.output;
        EXPECT_EQ(collector.Connections(), 0u);
    }
}

}  // namespace
