/*
 * Checks how JSON settings files become flat, dotted keys, how a second file overrides the first,
 * and what a bad file or a value of the wrong type leads to. The settings are static state shared
 * by the whole process, so the fixture clears them before and after each test and keeps its input
 * files in a temporary folder. A load is all or nothing: it replaces the earlier settings when its
 * files are good and leaves them alone otherwise.
 */
#include "engine/services/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace tw {
namespace {
namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Clear();
        // mkdtemp writes the generated name over the XXXXXX in place, so it needs a writable
        // string, and dir is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "tw-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        Settings::Clear();
        fs::remove_all(dir);
    }
    std::string File(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(p, std::ios::trunc) << text;
        return p.string();
    }

    fs::path dir;
};

TEST_F(SettingsTest, TheOverrideReplacesBaseValuesKeyByKey) {
    const std::string base = File("settings.json", R"({
        // shipped defaults
        "analytics": { "host": "collect.example", "property": "UA-0000-1" },
        "ads.interstitial": "unit-base",   /* flat names work too */
        "ads": { "enabled": true, "interval": 3 }
    })");
    const std::string over = File("test.json", R"({
        "analytics.host": "localhost",
        "ads": { "enabled": false },
        "privacy.url": "https://example.org/privacy"
    })");
    ASSERT_TRUE(Settings::Load(base, over));

    EXPECT_EQ(Settings::GetString("analytics.host"), "localhost");
    EXPECT_EQ(Settings::GetString("analytics.property"), "UA-0000-1");
    EXPECT_EQ(Settings::GetString("ads.interstitial"), "unit-base");
    // The default is the opposite of the stored value, so a key that failed to load would show.
    // ads.interval stays 3 because the override's ads object replaces single keys, not the whole
    // object.
    EXPECT_FALSE(Settings::GetBool("ads.enabled", true));
    EXPECT_EQ(Settings::GetInt("ads.interval"), 3);
    EXPECT_EQ(Settings::GetString("privacy.url"), "https://example.org/privacy");
    EXPECT_FALSE(Settings::Has("analytics"));
    EXPECT_FALSE(Settings::Has("missing"));
    EXPECT_EQ(Settings::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(Settings::GetInt("missing", -4), -4);
    // Five base keys and one added by the override, in sorted order. The object names ads and
    // analytics are not keys themselves.
    EXPECT_EQ(Settings::Keys(), (std::vector<std::string>{"ads.enabled", "ads.interstitial", "ads.interval",
                                                           "analytics.host", "analytics.property", "privacy.url"}));

    ASSERT_TRUE(Settings::Load(base));  // a load replaces what was there
    EXPECT_EQ(Settings::GetString("analytics.host"), "collect.example");
    EXPECT_FALSE(Settings::Has("privacy.url"));
}

TEST_F(SettingsTest, AFaultyFileIsReportedPreciselyAndChangesNothing) {
    enum class Make { File, Missing, Folder };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;  // parts of one error line
        Make make = Make::File;
    };
    // Objects inside objects, 60,000 deep: the reading counts the levels.
    std::string deep;
    for (int i = 0; i < 60000; ++i) deep += "{ \"a\": ";
    // Each level takes 7 bytes to open and 1 to close, 480,001 bytes in total or about 469 KiB.
    // That is below the size limit, so the depth is what gets reported.
    deep += "1" + std::string(60000, '}');
    const Case cases[] = {
        {"syntax error", "{\n  \"a\": 1,\n  \"b\": ,\n}", {"line 3", "column"}},
        {"top level not an object", "[1, 2]", {"top level is an array"}},
        {"null value", R"({ "ads": { "banner": null } })", {"'ads.banner' is null"}},
        {"array value", R"({ "ads.units": ["a", "b"] })", {"'ads.units' is an array"}},
        {"name twice in one object", R"({ "a": 1, "a": 2 })", {"'a' appears twice"}},
        {"name twice, flat and nested", R"({ "a.b": 1, "a": { "b": 2 } })", {"'a.b' is given twice"}},
        {"nested too deep", deep, {"nest deeper than 32 levels"}},
        {"larger than settings can be", "{ \"a\": \"" + std::string(2 << 20, 'x') + "\" }", {"larger than 1024 KiB"}},
        {"missing file", "", {"cannot be read"}, Make::Missing},
        {"a folder", "", {"is a folder, not a settings file"}, Make::Folder},
    };
    const std::string good = File("good.json", R"({ "kept": 7 })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Settings::Load(good));
        const std::string bad = (dir / "bad.json").string();
        if (c.make == Make::File) File("bad.json", c.text);
        if (c.make == Make::Folder) fs::create_directory(bad);
        // The bad file is tried as the base and as the override of a good one; a sound base
        // doesn't rescue the load.
        for (bool asOverride : {false, true}) {
            LogCapture log;
            EXPECT_FALSE(asOverride ? Settings::Load(good, bad) : Settings::Load(bad));
            bool found = false;
            for (const LogEntry& e : log.Entries()) {
                if (e.level != LogLevel::Error || e.text.find(bad) == std::string::npos) continue;
                // One entry has to name the file and hold every expected part; parts spread over
                // several entries don't count.
                bool all = true;
                for (const std::string& part : c.expected) all = all && e.text.find(part) != std::string::npos;
                found = found || all;
            }
            EXPECT_TRUE(found) << ::testing::PrintToString(log.Texts());
            EXPECT_EQ(Settings::GetInt("kept"), 7) << "the settings before the failed load stay";
            EXPECT_EQ(Settings::Keys().size(), 1u);
        }
        // Checking a file names the same fault and changes nothing either.
        const std::vector<std::string> faults = Settings::Check(bad);
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front().rfind(bad + ": ", 0), 0u) << faults.front();
        EXPECT_EQ(Settings::GetInt("kept"), 7);
        // The path has to be free for the next case: the missing file must really be missing, and
        // the folder is created under the same name.
        fs::remove_all(bad);
    }
    EXPECT_TRUE(Settings::Check(good).empty());
}

TEST_F(SettingsTest, AValueOfTheWrongTypeReadsAsTheDefaultWithOneWarning) {
    ASSERT_TRUE(Settings::Load(File("s.json", R"({
        "text": "3", "number": 3, "big": 3000000000, "fraction": 2.5, "flag": true
    })")));
    LogCapture log;
    // Twelve wrong reads give five warnings, since text is misread as an int and as a bool but
    // warns once. Nothing is converted, neither "3" to 3 nor 2.5 to 2, and 3000000000 is above the
    // int limit of 2147483647.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Settings::GetInt("text", -1), -1);
        EXPECT_EQ(Settings::GetString("number", "d"), "d");
        EXPECT_EQ(Settings::GetInt("big", -1), -1);
        EXPECT_EQ(Settings::GetInt("fraction", -1), -1);
        EXPECT_TRUE(Settings::GetBool("text", true));
        EXPECT_EQ(Settings::GetInt("flag", -1), -1);
    }
    EXPECT_EQ(log.Entries().size(), 5u) << "one warning per key: " << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(Settings::GetInt("number"), 3);
    EXPECT_TRUE(Settings::GetBool("flag"));
}

}  // namespace
}  // namespace tw
