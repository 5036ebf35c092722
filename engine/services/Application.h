#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct ifaddrs;

namespace tw {

/// The platform the game believes it runs on (`--platform`): touch paths can be
/// exercised on a desktop by claiming a phone.
enum class RuntimePlatform { Desktop, Android, IPhone };

/// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// Application services: platform, quit, pause and resume, internet
/// reachability, screen sleep, device identifier, data directory, version and
/// opening web and store links. A static facade; main thread only.
class Application {
public:
    /// sleepTimeout(): the screen never dims.
    static constexpr int kNeverSleep = -1;
    /// sleepTimeout(): the system's own setting decides (the default).
    static constexpr int kSystemSetting = -2;
    /// How long a real reachability reading is reused, in seconds of real time.
    static constexpr double kReachabilityCacheSeconds = 1.0;

    // Platform -----------------------------------------------------------------
    [[nodiscard]] static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    /// "desktop", "android" or "iphone" (any letter case); nullopt for anything else.
    [[nodiscard]] static std::optional<RuntimePlatform> ParsePlatform(std::string_view name);
    /// "desktop", "android" or "iphone".
    [[nodiscard]] static const char* PlatformName(RuntimePlatform platform);
    /// True on Android and iPhone.
    [[nodiscard]] static bool isMobilePlatform();

    // Quit ---------------------------------------------------------------------
    /// Asks the main loop to end after the current frame. Logs nothing.
    static void Quit();
    [[nodiscard]] static bool QuitRequested();
    /// Clears a quit request (tests, the automation driver).
    static void ResetQuit();

    // Pause and resume ---------------------------------------------------------
    /// The application went to the background (true) or came back (false): records
    /// it and tells every active component through OnApplicationPause. A repeat of
    /// the current state does nothing. Without an engine only the state is kept.
    static void NotifyPause(bool paused);
    [[nodiscard]] static bool isPaused();

    // Internet reachability ----------------------------------------------------
    /// The override when one is set; otherwise the machine's network interfaces
    /// (see ReachabilityOf), read at most once per kReachabilityCacheSeconds.
    /// A desktop never reports the carrier network.
    [[nodiscard]] static NetworkReachability internetReachability();
    /// Replaces the real reading (the automation verb `network on/off`); nullopt restores it.
    static void SetReachabilityOverride(std::optional<NetworkReachability> value);
    /// Classifies a getifaddrs() list: an interface that is up and running, not
    /// loopback, with an IPv4 or IPv6 address that is not link-local (those are
    /// assigned without any network behind them) means the local area network.
    [[nodiscard]] static NetworkReachability ReachabilityOf(const ::ifaddrs* list);

    // Screen sleep -------------------------------------------------------------
    /// kNeverSleep, kSystemSetting, or seconds of inactivity before the screen dims.
    [[nodiscard]] static int sleepTimeout();
    /// Records the setting (the window applies it); other negative values and 0
    /// are refused with a warning.
    static void SetSleepTimeout(int value);

    // Data directory and device identifier --------------------------------------
    /// Where the store and the device id live; the application sets it from
    /// `--data` or DefaultDataPath(). Changing it makes the device id be read anew.
    static void SetDataPath(std::string dir);
    /// Empty until SetDataPath.
    [[nodiscard]] static const std::string& dataPath();
    /// `$XDG_DATA_HOME/tamblewick`, else `~/.local/share/tamblewick`.
    [[nodiscard]] static std::string DefaultDataPath();
    /// A random id (128 bits, 32 lowercase hex digits) made once per install and
    /// kept in `<dataPath>/device-id`; a missing, unreadable or garbled file gets a
    /// new one. Without a data path the id lives for this process only.
    [[nodiscard]] static const std::string& deviceUniqueIdentifier();

    // Version ------------------------------------------------------------------
    /// The build's version ("0.1.0").
    [[nodiscard]] static std::string_view version();

    // Links --------------------------------------------------------------------
    /// Opens a web or store link (http, https, market, itms-apps, itms-appss
    /// with an authority: "https://host/...") through the current opener; anything
    /// else ("file:", "javascript:", a bare path, control characters) is refused
    /// with a warning. Records an accepted URL as lastOpenedUrl() before handing
    /// it over. Returns true when the opener took it.
    static bool OpenURL(std::string_view url);
    using UrlOpener = std::function<bool(const std::string& url)>;
    /// Replaces the opener; an empty function restores the default. The default
    /// opens nothing (headless runs, tests and tools must never spawn a browser):
    /// a program with a window installs SystemUrlOpener.
    static void SetUrlOpener(UrlOpener opener);
    /// Hands the URL to `xdg-open` as one argument (fork and exec, no shell) in
    /// a detached process; false when it could not be started (logged).
    static bool SystemUrlOpener(const std::string& url);
    /// The last URL OpenURL accepted; empty when none.
    [[nodiscard]] static const std::string& lastOpenedUrl();
};

}  // namespace tw
