/*
 * Keeps the application-wide state of the engine in one State object and wraps the few
 * operating-system calls behind it. Much of it is plain storage that other code sets and reads,
 * such as platform, quit, sleep and fullscreen. Three paths do real work: reachability goes from
 * an override to a short-lived cache to the interface list, the device id goes from memory to a
 * file to a fresh random value, and a link is checked, recorded and then passed to the installed
 * opener. SetDataPath has to come before the first request for the device id if that id is to
 * outlast the run.
 */
#include "engine/services/Application.h"

#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

#ifndef TW_VERSION
// Used when the build does not define the version, so that version() still has a string to return.
#define TW_VERSION "unknown"
#endif

namespace tw {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Kept in lower case, because RefusalReason lowers the scheme of the URL before it compares.
constexpr std::array<std::string_view, 6> kOpenableSchemes{"http",      "https",      "market",
                                                            "itms-apps", "itms-appss", "amzn"};
constexpr const char* kDeviceIdFile = "device-id";
// NewDeviceId and IsDeviceId must agree on this length, or a stored id would be thrown away on the
// next run.
constexpr size_t kDeviceIdLength = 32;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A URL as it may be shown in the log: control characters made visible, length capped.
std::string Printable(std::string_view url) {
    // A URL of 250 bytes is logged as its first 200 followed by "...". Replacing control
    // characters keeps a refused URL from breaking the log into false lines.
    std::string out;
    for (char c : url.substr(0, 200)) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (url.size() > 200) out += "...";
    return out;
}

// Why a URL must not be opened; empty when it may.
std::string RefusalReason(std::string_view url) {
    // The whole URL is scanned before it is split. Bytes from 0x80 up pass, so raw UTF-8 in a path
    // is not a reason to refuse.
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return "it contains spaces or control characters";
    }
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    size_t colon = 0;
    while (colon < url.size() && url[colon] != ':') {
        const unsigned char u = static_cast<unsigned char>(url[colon]);
        const bool ok = std::isalpha(u) || (colon > 0 && (std::isdigit(u) || u == '+' || u == '-' || u == '.'));
        if (!ok) return "it has no scheme";
        ++colon;
    }
    if (colon == 0 || colon == url.size()) return "it has no scheme";
    const std::string scheme = Lower(url.substr(0, colon));
    bool allowed = false;
    for (std::string_view s : kOpenableSchemes) allowed = allowed || scheme == s;
    if (!allowed) return fmt::format("the scheme '{}' is not a web or store link", scheme);
    const std::string_view rest = url.substr(colon + 1);
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/')
        return "it names no host (expected scheme://host/...)";
    return {};
}

// The caller must pass an AF_INET or AF_INET6 address: whatever is not AF_INET is read as IPv6.
bool IsLinkLocal(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
        const uint32_t a = ntohl(in->sin_addr.s_addr);
        return (a & 0xffff0000u) == 0xa9fe0000u;  // 169.254.0.0/16
    }
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
    const uint8_t* b = in6->sin6_addr.s6_addr;
    // The prefix is 10 bits long, so just the top two bits of the second byte count: fe80 to febf
    // match, while fec0 does not.
    return b[0] == 0xfe && (b[1] & 0xc0) == 0x80;  // fe80::/10
}

// Upper-case hex digits are rejected too, so an accepted id has exactly the form NewDeviceId
// writes.
bool IsDeviceId(std::string_view s) {
    if (s.size() != kDeviceIdLength) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewDeviceId() {
    std::random_device rd;
    std::string id;
    id.reserve(kDeviceIdLength);
    // Four 32-bit draws of eight digits each give the 32 characters. The zero padding matters: a
    // draw of 255 becomes "000000ff", where "ff" would leave an id too short for IsDeviceId.
    for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<uint32_t>(rd()));
    return id;
}

// Writes the id beside the final name, then renames it into place, so a crash
// never leaves a half-written id behind.
bool StoreDeviceId(const fs::path& file, const std::string& id, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The temporary file sits in the same directory, so the rename stays within one file system
    // and replaces the old file in a single step.
    const fs::path tmp = file.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename. The explicit flush makes a write
        // error, such as a full disk, show up in the stream state while it can still be reported.
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) {
            error = std::strerror(errno);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        error = ec.message();
        // The message was copied out first, because this call overwrites ec.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

// Defined here so that the header needs none of these members. An empty deviceId means not read or
// made yet, and an empty opener means that links are just recorded.
struct Application::State {
    RuntimePlatform platform = RuntimePlatform::Desktop;
    bool quit = false;
    bool paused = false;
    std::optional<NetworkReachability> reachabilityOverride;
    NetworkReachability cachedReachability = NetworkReachability::NotReachable;
    Clock::time_point reachabilityReadAt{};
    bool reachabilityCached = false;
    int sleepTimeout = Application::kSystemSetting;
    bool fullscreen = false;
    std::string dataPath;
    std::string deviceId;
    Application::UrlOpener opener;
    std::string lastOpenedUrl;
};

// Platform --------------------------------------------------------------------

Application::Application() : s_(std::make_unique<State>()) {}
Application::~Application() = default;

RuntimePlatform Application::platform() const {
    return s_->platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    s_->platform = platform;
}

std::optional<RuntimePlatform> Application::ParsePlatform(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "desktop") return RuntimePlatform::Desktop;
    if (n == "android") return RuntimePlatform::Android;
    if (n == "iphone") return RuntimePlatform::IPhone;
    return std::nullopt;
}

const char* Application::PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Desktop: return "desktop";
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhone: return "iphone";
    }
    return "desktop";
}

bool Application::isMobilePlatform() const {
    return s_->platform != RuntimePlatform::Desktop;
}

// Quit, pause -------------------------------------------------------------------

void Application::Quit() {
    s_->quit = true;
}
bool Application::QuitRequested() const {
    return s_->quit;
}
void Application::ResetQuit() {
    s_->quit = false;
}

void Application::NotifyPause(bool paused) {
    State& s = *s_;
    // Components are told about changes alone, so a repeated notice causes no second broadcast.
    // The new state is stored before the broadcast, which lets a component that asks isPaused()
    // see it.
    if (s.paused == paused) return;
    s.paused = paused;
    GetEngine().BroadcastApplicationPause(paused);
}

bool Application::isPaused() const {
    return s_->paused;
}

// Reachability ----------------------------------------------------------------

NetworkReachability Application::ReachabilityOf(const ::ifaddrs* list) {
    // The first interface that passes every test decides the answer. A null list skips the loop
    // and gives NotReachable.
    for (const ::ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs may list an interface without an address, so this must come before the
        // address is read.
        if (!i->ifa_addr) continue;
        const unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if (IsLinkLocal(i->ifa_addr)) continue;
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability Application::internetReachability() {
    State& s = *s_;
    // The override is returned without touching the cache, so lifting it may bring back a reading
    // that is still fresh.
    if (s.reachabilityOverride) return *s.reachabilityOverride;
    const Clock::time_point now = Clock::now();
    // The flag marks whether a reading exists at all, since a default time point says nothing
    // about that. A reading 0.4 s old is reused; at 1.0 s the interfaces are read again. The
    // steady clock keeps changes of the wall clock out of this.
    if (s.reachabilityCached &&
        now - s.reachabilityReadAt < std::chrono::duration<double>(kReachabilityCacheSeconds))
        return s.cachedReachability;
    ::ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        s.cachedReachability = ReachabilityOf(list);
        freeifaddrs(list);
    } else {
        // A failed read is cached like a good one, so it is not retried until the reading expires.
        s.cachedReachability = NetworkReachability::NotReachable;
    }
    s.reachabilityReadAt = now;
    s.reachabilityCached = true;
    return s.cachedReachability;
}

void Application::SetReachabilityOverride(std::optional<NetworkReachability> value) {
    s_->reachabilityOverride = value;
}

// Screen sleep ----------------------------------------------------------------

int Application::sleepTimeout() const {
    return s_->sleepTimeout;
}

void Application::SetSleepTimeout(int value) {
    // -1 and -2 pass as named constants and 30 passes as seconds, while 0 and -3 are refused and
    // the earlier setting stays.
    if (value != kNeverSleep && value != kSystemSetting && value <= 0) {
        Log::Warning(fmt::format("Application: sleep timeout {} refused; use kNeverSleep (-1), kSystemSetting (-2) "
                                 "or a number of seconds",
                                 value));
        return;
    }
    s_->sleepTimeout = value;
}

// Fullscreen --------------------------------------------------------------------

bool Application::fullscreen() const { return s_->fullscreen; }
void Application::SetFullscreen(bool value) { s_->fullscreen = value; }

// Data directory and device id -------------------------------------------------

void Application::SetDataPath(std::string dir) {
    State& s = *s_;
    s.dataPath = std::move(dir);
    // The cached id belongs to the old directory. Clearing it makes the next request look in the
    // new one, and the text behind a reference returned earlier changes with it.
    s.deviceId.clear();
}

const std::string& Application::dataPath() const {
    return s_->dataPath;
}

std::string Application::DefaultDataPath() {
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "tamblewick").string();
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the user's entry in the password database. If that
    // gives nothing either, the directory is made under the current one.
    if (!home || home[0] == '\0') {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "tamblewick").string();
    return (fs::current_path() / "tamblewick-data").string();
}

const std::string& Application::deviceUniqueIdentifier() {
    State& s = *s_;
    // The id is settled on first use and then served from memory, so the file is not read again
    // until SetDataPath is called.
    if (!s.deviceId.empty()) return s.deviceId;
    if (s.dataPath.empty()) {
        s.deviceId = NewDeviceId();
        Log::Info("Application: no data directory is set; the device id lasts for this run only");
        return s.deviceId;
    }

    const fs::path file = fs::path(s.dataPath) / kDeviceIdFile;
    std::error_code ec;
    // With an error code passed, a failed check does not throw; it counts as a missing file and
    // leads to a new id.
    const bool exists = fs::exists(file, ec);
    // Stays empty when there was no file, so a first run logs no replacement warning.
    std::string problem;  // why an existing file was not used
    if (exists) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            problem = "it could not be read";
        } else {
            // Trailing whitespace is dropped because StoreDeviceId ends the file with a newline,
            // which would make the text 33 characters long and fail IsDeviceId.
            std::string id = text.str();
            while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
            if (IsDeviceId(id)) {
                s.deviceId = std::move(id);
                return s.deviceId;
            }
            problem = "it did not hold a device id";
        }
    }

    // Set before the attempt to store it, so even when writing fails the id stays the same for the
    // rest of this run.
    s.deviceId = NewDeviceId();
    std::string error;
    const bool stored = StoreDeviceId(file, s.deviceId, error);
    if (!problem.empty())
        Log::Warning(fmt::format("Application: replaced the device id file '{}' because {}{}", file.string(),
                                 problem, stored ? "" : "; the new id could not be written either"));
    if (!stored)
        Log::Warning(fmt::format("Application: could not keep the device id in '{}': {}; the next run will make "
                                 "another one",
                                 file.string(), error));
    return s.deviceId;
}

// Version ---------------------------------------------------------------------

std::string_view Application::version() { return TW_VERSION; }

// Links -----------------------------------------------------------------------

bool Application::OpenURL(std::string_view url) {
    // A refused URL leaves lastOpenedUrl unchanged.
    const std::string reason = RefusalReason(url);
    if (!reason.empty()) {
        Log::Warning(fmt::format("Application: refused to open '{}': {}; only http, https and store links are "
                                 "opened",
                                 Printable(url), reason));
        return false;
    }
    State& s = *s_;
    s.lastOpenedUrl.assign(url);
    if (!s.opener) return true;  // the default: record only
    // A copy: the opener may replace itself.
    const UrlOpener opener = s.opener;
    // The URL stays recorded even if the opener returns false.
    return opener(s.lastOpenedUrl);
}

void Application::SetUrlOpener(UrlOpener opener) {
    s_->opener = std::move(opener);
}

const std::string& Application::lastOpenedUrl() const {
    return s_->lastOpenedUrl;
}

bool Application::SystemUrlOpener(const std::string& url) {
    // Everything the children need is made before fork: between fork and exec
    // only async-signal-safe calls are allowed (the process has other threads).
    char program[] = "xdg-open";
    // execvp takes pointers to non-const char, so the URL and the program name are held in
    // writable copies.
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec
    // closes it (close-on-exec), so the parent reads end-of-file.
    int fds[2];
    // O_CLOEXEC is set as the pipe is made, so a fork and exec on another thread has no moment in
    // which to inherit the ends. An inherited write end would hold back the end-of-file the parent
    // waits for.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Log::Warning(fmt::format("Application: cannot open '{}': {}", Printable(url), std::strerror(errno)));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        // Saved first because close may change errno before it is logged.
        const int err = errno;
        close(fds[0]);
        close(fds[1]);
        Log::Warning(fmt::format("Application: cannot open '{}': {}", Printable(url), std::strerror(err)));
        return false;
    }
    if (child == 0) {
        // The middle child exits at once, so the opener is adopted by init and
        // never left as a zombie of the game; setsid keeps it out of the game's
        // terminal signals.
        close(fds[0]);
        // A failed second fork skips both branches below and reports its errno through the pipe,
        // just as a failed exec does.
        const pid_t grandchild = fork();
        // _exit leaves without running exit handlers or flushing stdio buffers, which are copies
        // of the game's own.
        if (grandchild > 0) _exit(0);
        if (grandchild == 0) {
            setsid();
            execvp(program, argv);
        }
        const int err = errno;  // of the failed fork or exec
        if (write(fds[1], &err, sizeof err) < 0) _exit(126);
        _exit(127);
    }
    // The parent must drop its own write end first; otherwise the read below would never see
    // end-of-file after a successful exec.
    close(fds[1]);
    // Reaps the middle child. The wait is short because that child does not wait for the opener,
    // and a signal merely restarts the call.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    // A full int means that a fork or exec failed and carries its errno; a read of 0 bytes means
    // that exec closed the pipe. True therefore says that xdg-open started, not that a page was
    // shown.
    if (n == static_cast<ssize_t>(sizeof err)) {
        Log::Warning(fmt::format("Application: cannot open '{}': starting xdg-open failed: {}", Printable(url),
                                 std::strerror(err)));
        return false;
    }
    return true;
}

}  // namespace tw
