#include "engine/services/Application.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {
namespace {
namespace fs = std::filesystem;

// A missing file reads as an empty string, so a comparison with expected text fails instead of
// throwing.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the text is in the file on return.
// The parent directory must already exist.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::trunc) << text; }

// Exactly 32 lowercase hex digits. Uppercase is refused, which matches the garbled-file test,
// where an uppercase id has to be replaced.
bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

size_t Count(const LogCapture& log, LogLevel level) {
    size_t n = 0;
    // The comparison is evaluated first and adds 1 for each entry of exactly this level.
    for (const LogEntry& e : log.Entries()) n += e.level == level;
    return n;
}

// Sets an environment variable for the lifetime of the guard.
class EnvGuard {
public:
    // A null value unsets the variable. The old value is copied, because setenv may invalidate
    // what getenv returned, while the name is kept as a bare pointer and must outlive the guard.
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        // An empty optional means the variable was not set before, which differs from set but
        // empty, so it is removed again.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tw-app-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, hence the mutable buffer.
        // If it fails, dir stays empty and TearDown removes nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    Engine engine;
    Application& app = engine.AddSystem<Application>();
};

TEST_F(ApplicationTest, PlatformNamesParseAndPhonesCountAsMobile) {
    struct Case {
        const char* name;
        std::optional<RuntimePlatform> platform;
        bool mobile;
    };
    // Letter case is ignored, but the whole name must match: "ios" and "android " with its
    // trailing space give no platform.
    const Case cases[] = {
        {"desktop", RuntimePlatform::Desktop, false}, {"android", RuntimePlatform::Android, true},
        {"iphone", RuntimePlatform::IPhone, true},    {"IPhone", RuntimePlatform::IPhone, true},
        {"ios", std::nullopt, false},                 {"", std::nullopt, false},
        {"android ", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Application::ParsePlatform(c.name), c.platform);
        if (!c.platform) continue;
        app.SetPlatform(*c.platform);
        EXPECT_EQ(app.platform(), *c.platform);
        EXPECT_EQ(app.isMobilePlatform(), c.mobile);
        // Round trip: the name produced for a platform must parse back to that platform.
        EXPECT_EQ(Application::ParsePlatform(Application::PlatformName(*c.platform)), c.platform);
    }
}

TEST_F(ApplicationTest, QuitRaisesAFlagAndLogsNothing) {
    LogCapture log;
    EXPECT_FALSE(app.QuitRequested());
    // Quit does not end the process; the flag stays up until ResetQuit lowers it.
    app.Quit();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_TRUE(log.Entries().empty());
    app.ResetQuit();
    EXPECT_FALSE(app.QuitRequested());
}

class PauseRecorder : public Component {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

TEST_F(ApplicationTest, PauseAndResumeReachComponentsOncePerChange) {
    Engine engine;
    Application& app = engine.AddSystem<Application>();
    auto* recorder = engine.ActiveScene().CreateObject("Listener")->AddComponent<PauseRecorder>();
    engine.Frames(1);

    // Five notifications but three changes from the unpaused start: the second true and the second
    // false repeat the current state and are not passed on.
    for (bool paused : {true, true, false, false, true}) app.NotifyPause(paused);
    EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(app.isPaused());
}

TEST_F(ApplicationTest, ReachabilityOverrideReplacesTheRealReading) {
    for (NetworkReachability r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                                  NetworkReachability::ReachableViaLocalAreaNetwork}) {
        app.SetReachabilityOverride(r);
        EXPECT_EQ(app.internetReachability(), r);
    }
    app.SetReachabilityOverride(std::nullopt);
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    // Compares two readings of the same machine instead of expecting a fixed answer, so the test
    // passes with or without a network. The result is a plain value, so the list can be freed
    // before it is used.
    const NetworkReachability real = Application::ReachabilityOf(list);
    freeifaddrs(list);
    EXPECT_EQ(app.internetReachability(), real);
}

TEST_F(ApplicationTest, ReachabilityCountsARunningInterfaceWithARoutableAddress) {
    // Fake getifaddrs() entries: one interface each.
    struct Case {
        const char* what;
        unsigned flags;
        int family;  // AF_INET, AF_INET6, or 0 for no address
        const char* address;
        NetworkReachability expected;
    };
    // Both flags are required: the cases with only IFF_UP or only IFF_RUNNING have a routable
    // address and still count as unreachable.
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
    const auto lan = NetworkReachability::ReachableViaLocalAreaNetwork;
    const auto none = NetworkReachability::NotReachable;
    const Case cases[] = {
        {"wired IPv4", kUp, AF_INET, "192.168.1.20", lan},
        {"global IPv6", kUp, AF_INET6, "2001:db8::5", lan},
        {"loopback", kUp | IFF_LOOPBACK, AF_INET, "127.0.0.1", none},
        {"cable unplugged", IFF_UP, AF_INET, "192.168.1.20", none},
        {"interface down", IFF_RUNNING, AF_INET, "10.0.0.2", none},
        {"no address", kUp, 0, nullptr, none},
        {"IPv4 link-local only", kUp, AF_INET, "169.254.10.1", none},
        {"IPv6 link-local only", kUp, AF_INET6, "fe80::1", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the branches because entry keeps a pointer to one of them until the
        // checks below. Family 0 leaves ifa_addr null, as getifaddrs does for an interface without
        // an address.
        sockaddr_in v4{};
        sockaddr_in6 v6{};
        ifaddrs entry{};
        char name[] = "eth0";
        entry.ifa_name = name;
        entry.ifa_flags = c.flags;
        if (c.family == AF_INET) {
            v4.sin_family = AF_INET;
            ASSERT_EQ(inet_pton(AF_INET, c.address, &v4.sin_addr), 1);
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&v4);
        } else if (c.family == AF_INET6) {
            v6.sin6_family = AF_INET6;
            ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6.sin6_addr), 1);
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&v6);
        }
        EXPECT_EQ(Application::ReachabilityOf(&entry), c.expected);

        // Behind a loopback entry in the same list, the answer is the same.
        sockaddr_in lo{};
        lo.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &lo.sin_addr);
        char loName[] = "lo";
        ifaddrs first{};
        first.ifa_name = loName;
        first.ifa_flags = kUp | IFF_LOOPBACK;
        first.ifa_addr = reinterpret_cast<sockaddr*>(&lo);
        // The loopback entry comes first, so the search must go on past an entry that does not
        // count. The zeroed ifa_next of entry ends the list.
        first.ifa_next = &entry;
        EXPECT_EQ(Application::ReachabilityOf(&first), c.expected);
    }
    EXPECT_EQ(Application::ReachabilityOf(nullptr), none);
}

TEST_F(ApplicationTest, SleepTimeoutKeepsValidSettingsAndRefusesOthers) {
    EXPECT_EQ(app.sleepTimeout(), Application::kSystemSetting);
    for (int v : {Application::kNeverSleep, 30, Application::kSystemSetting}) {
        app.SetSleepTimeout(v);
        EXPECT_EQ(app.sleepTimeout(), v);
    }
    LogCapture log;
    // Set to something other than the initial value, so that a refusal which fell back to the
    // default would be noticed. The two warnings then belong to 0 and -3 alone.
    app.SetSleepTimeout(Application::kNeverSleep);
    for (int bad : {0, -3}) app.SetSleepTimeout(bad);
    EXPECT_EQ(app.sleepTimeout(), Application::kNeverSleep);
    EXPECT_EQ(Count(log, LogLevel::Warning), 2u);
}

TEST_F(ApplicationTest, DeviceIdIsMadeOnceAndReadBackFromTheDataDirectory) {
    // The "data" directory does not exist yet, so making the id also has to create it.
    app.SetDataPath((dir / "data").string());
    LogCapture log;
    const std::string id = app.deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(app.deviceUniqueIdentifier(), id);
    // The file holds the id and one newline, and reading it back must give the id without that
    // newline.
    EXPECT_EQ(ReadText(dir / "data" / "device-id"), id + "\n");
    EXPECT_TRUE(log.Entries().empty()) << "a first run makes the id quietly";

    app.SetDataPath((dir / "data").string());  // a fresh read, as on the next run
    EXPECT_EQ(app.deviceUniqueIdentifier(), id);

    app.SetDataPath((dir / "other").string());
    EXPECT_NE(app.deviceUniqueIdentifier(), id) << "another install, another id";
}

TEST_F(ApplicationTest, AGarbledDeviceIdFileIsReplacedWithAWarning) {
    const fs::path file = dir / "device-id";
    // Wrong text, the right length in uppercase, lowercase but only 16 digits, and an empty file.
    for (const std::string bad : {"not an id", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef", ""}) {
        SCOPED_TRACE(bad);
        WriteText(file, bad);
        // Drops the id remembered from the previous round; without this the new bad file would not
        // be read.
        app.SetDataPath(dir.string());
        LogCapture log;
        const std::string id = app.deviceUniqueIdentifier();
        EXPECT_TRUE(IsHexId(id));
        EXPECT_EQ(ReadText(file), id + "\n");
        ASSERT_EQ(Count(log, LogLevel::Warning), 1u);
        EXPECT_NE(log.Entries()[0].text.find(file.string()), std::string::npos);
    }
    // A directory where the file should be: the id still works for this run.
    fs::remove(file);
    // The directory has a child, so a plain remove or rename cannot put a file in its place and
    // the id cannot be stored.
    fs::create_directories(file / "x");
    app.SetDataPath(dir.string());
    LogCapture log;
    EXPECT_TRUE(IsHexId(app.deviceUniqueIdentifier()));
    // At least one, since reading and writing can each fail here.
    EXPECT_GE(Count(log, LogLevel::Warning), 1u);
}

TEST_F(ApplicationTest, VersionIsTheBuildVersion) {
    EXPECT_EQ(Application::version(), TW_VERSION);
    // The comparison above would also hold if the build defined an empty version, so that is ruled
    // out separately.
    EXPECT_FALSE(Application::version().empty());
}

TEST_F(ApplicationTest, DefaultDataPathFollowsXdgThenHome) {
    {
        // Scoped so that the variable is restored before the HOME cases begin.
        EnvGuard xdg("XDG_DATA_HOME", "/srv/xdg");
        EXPECT_EQ(Application::DefaultDataPath(), "/srv/xdg/tamblewick");
    }
    EnvGuard home("HOME", "/home/player");
    // Unset, empty and relative values are all passed over in favour of HOME. The cast gives the
    // list a single element type, which a bare nullptr beside string literals would not.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        EnvGuard guard("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Application::DefaultDataPath(), "/home/player/.local/share/tamblewick");
    }
}

TEST_F(ApplicationTest, OpenUrlOpensOnlyWebAndStoreLinks) {
    std::vector<std::string> opened;
    app.SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case, and the URL is handed on and remembered
    // exactly as given.
    const std::vector<std::string> accepted{
        "https://example.org/privacy?lang=en",
        "HTTP://example.org",
        "market://details?id=com.example.game",
        "itms-apps://apps.apple.com/app/id123",
    };
    for (const std::string& url : accepted) {
        EXPECT_TRUE(app.OpenURL(url)) << url;
        EXPECT_EQ(app.lastOpenedUrl(), url);
    }
    EXPECT_EQ(opened, accepted);

    // Besides other schemes, this covers a web link with one slash, one with no host, ones
    // containing a space or a newline, and one with a leading dash, which a command could read as
    // an option.
    const std::vector<std::string> refused{
        "file:///etc/passwd", "javascript:alert(1)", "JavaScript:alert(document.cookie)",
        "/etc/passwd",        "",                    "data:text/html,<script>x</script>",
        "https:/example.org", "https:///etc/passwd", "https://example.org/a b",
        "https://example.org\n--new-window", "-https://example.org", "intent://scan#Intent;end",
    };
    LogCapture log;
    for (const std::string& url : refused) EXPECT_FALSE(app.OpenURL(url)) << url;
    EXPECT_EQ(opened.size(), accepted.size()) << "nothing refused reaches the opener";
    EXPECT_EQ(app.lastOpenedUrl(), accepted.back());
    EXPECT_EQ(Count(log, LogLevel::Warning), refused.size());
    // A refused URL may contain a newline, and the warning must still be a single line so that it
    // cannot pass for two log entries.
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.text.find('\n'), std::string::npos) << e.text;
}

TEST_F(ApplicationTest, TheDefaultOpenerOnlyRecordsAndAFailingOpenerIsReported) {
    // No opener has been set, so success here means the URL was recorded.
    EXPECT_TRUE(app.OpenURL("https://example.org/rate"));
    EXPECT_EQ(app.lastOpenedUrl(), "https://example.org/rate");

    app.SetUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(app.OpenURL("https://example.org/store"));
}

TEST_F(ApplicationTest, TheSystemOpenerPassesTheUrlAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open that records its arguments.
    const fs::path bin = dir / "bin";
    const fs::path out = dir / "args.txt";
    fs::create_directories(bin);
    // Writes the argument count and the first argument to a temporary name, then renames it, so
    // the awaited file appears only when complete.
    WriteText(bin / "xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$TW_OPENER_OUT.tmp\" && mv \"$TW_OPENER_OUT.tmp\" "
              "\"$TW_OPENER_OUT\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    EnvGuard outVar("TW_OPENER_OUT", out.c_str());
    EnvGuard path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    const fs::path cwd = fs::current_path();
    // If a shell did expand the URL, its touch would create "pwned" in the current directory,
    // which is where the last check looks.
    fs::current_path(dir);

    // Contains command substitution, a semicolon, backticks and a pipe, but no space, since
    // OpenURL would refuse one before the opener ran.
    const std::string url = "https://example.org/a?b=$(touch${IFS}pwned)&c=;touch`echo`pwned|x";
    app.SetUrlOpener(&Application::SystemUrlOpener);
    EXPECT_TRUE(app.OpenURL(url));
    // OpenURL may return before the script has finished, so this polls for up to 10 s (1000 waits
    // of 10 ms). On a timeout ReadText gives an empty string and the comparison fails.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Restored before the checks and before TearDown deletes the directory.
    fs::current_path(cwd);
    EXPECT_EQ(ReadText(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(ApplicationTest, TheSystemOpenerReportsAMissingXdgOpen) {
    fs::create_directories(dir / "empty");
    // PATH holds one empty directory, so the lookup must fail, and that failure has to reach the
    // caller as false and not only the log.
    EnvGuard path("PATH", (dir / "empty").c_str());
    LogCapture log;
    EXPECT_FALSE(Application::SystemUrlOpener("https://example.org/"));
    ASSERT_EQ(Count(log, LogLevel::Warning), 1u);
    EXPECT_NE(log.Entries()[0].text.find("xdg-open"), std::string::npos);
}

}  // namespace
}  // namespace tw
