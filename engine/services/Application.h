#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/EngineSystem.h"

struct ifaddrs;

namespace tw {

/// The platform the game believes it runs on (`--platform`): touch paths can be
/// exercised on a desktop by claiming a phone.
enum class RuntimePlatform { Desktop, Android, IPhone };

/// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// An engine's application services (a system of the Service stage):
/// platform, quit, pause and resume, internet reachability, screen sleep,
/// device identifier, data directory, version and opening web and store
/// links. Reached as `GetEngine().Get<Application>()`; main thread only.
class Application final : public EngineSystem {
public:
    Application();
    ~Application() override;

    /// sleepTimeout(): the screen never dims.
    static constexpr int kNeverSleep = -1;
    /// sleepTimeout(): the system's own setting decides (the default).
    static constexpr int kSystemSetting = -2;
    /// How long a real reachability reading is reused, in seconds of real time.
    static constexpr double kReachabilityCacheSeconds = 1.0;

    // Platform -----------------------------------------------------------------
    [[nodiscard]] RuntimePlatform platform() const;
    void SetPlatform(RuntimePlatform platform);
    /// "desktop", "android" or "iphone" (any letter case); nullopt for anything else.
    [[nodiscard]] static std::optional<RuntimePlatform> ParsePlatform(std::string_view name);
    /// "desktop", "android" or "iphone".
    [[nodiscard]] static const char* PlatformName(RuntimePlatform platform);
    /// True on Android and iPhone.
    [[nodiscard]] bool isMobilePlatform() const;

    // Quit ---------------------------------------------------------------------
    /// Asks the main loop to end after the current frame. Logs nothing.
    void Quit();
    [[nodiscard]] bool QuitRequested() const;
    /// Clears a quit request (tests, the automation driver).
    void ResetQuit();

    // Pause and resume ---------------------------------------------------------
    /// The application went to the background (true) or came back (false): records
    /// it and tells every active component through OnApplicationPause. A repeat of
    /// the current state does nothing. Without an engine only the state is kept.
    void NotifyPause(bool paused);
    [[nodiscard]] bool isPaused() const;

    // Internet reachability ----------------------------------------------------
    /// The override when one is set; otherwise the machine's network interfaces
    /// (see ReachabilityOf), read at most once per kReachabilityCacheSeconds.
    /// A desktop never reports the carrier network.
    [[nodiscard]] NetworkReachability internetReachability();
    /// Replaces the real reading (the automation verb `network on/off`); nullopt restores it.
    void SetReachabilityOverride(std::optional<NetworkReachability> value);
    /// Classifies a getifaddrs() list: an interface that is up and running, not
    /// loopback, with an IPv4 or IPv6 address that is not link-local (those are
    /// assigned without any network behind them) means the local area network.
    [[nodiscard]] static NetworkReachability ReachabilityOf(const ::ifaddrs* list);

    // Screen sleep -------------------------------------------------------------
    /// kNeverSleep, kSystemSetting, or seconds of inactivity before the screen dims.
    [[nodiscard]] int sleepTimeout() const;
    /// Records the setting (the window applies it); other negative values and 0
    /// are refused with a warning.
    void SetSleepTimeout(int value);

    // Fullscreen -----------------------------------------------------------------
    /// Whether the game asks for the whole screen (the window applies it when
    /// it changes; phones and headless runs are always full-screen).
    [[nodiscard]] bool fullscreen() const;
    void SetFullscreen(bool value);

    // Data directory and device identifier --------------------------------------
    /// Where the store and the device id live; the application sets it from
    /// `--data` or DefaultDataPath(). Changing it makes the device id be read anew.
    void SetDataPath(std::string dir);
    /// Empty until SetDataPath.
    [[nodiscard]] const std::string& dataPath() const;
    /// `$XDG_DATA_HOME/tamblewick`, else `~/.local/share/tamblewick`.
    [[nodiscard]] static std::string DefaultDataPath();
    /// A random id (128 bits, 32 lowercase hex digits) made once per install and
    /// kept in `<dataPath>/device-id`; a missing, unreadable or garbled file gets a
    /// new one. Without a data path the id lives for this process only.
    [[nodiscard]] const std::string& deviceUniqueIdentifier();

    // Version ------------------------------------------------------------------
    /// The build's version ("0.1.0").
    [[nodiscard]] static std::string_view version();

    // Links --------------------------------------------------------------------
    /// Opens a web or store link (http, https, market, itms-apps, itms-appss,
    /// amzn with an authority: "https://host/...") through the current opener; anything
    /// else ("file:", "javascript:", a bare path, control characters) is refused
    /// with a warning. Records an accepted URL as lastOpenedUrl() before handing
    /// it over. Returns true when the opener took it.
    bool OpenURL(std::string_view url);
    using UrlOpener = std::function<bool(const std::string& url)>;
    /// Replaces the opener; an empty function restores the default. The default
    /// opens nothing (headless runs, tests and tools must never spawn a browser):
    /// a program with a window installs SystemUrlOpener.
    void SetUrlOpener(UrlOpener opener);
    /// Hands the URL to `xdg-open` as one argument (fork and exec, no shell) in
    /// a detached process; false when it could not be started (logged).
    static bool SystemUrlOpener(const std::string& url);
    /// The last URL OpenURL accepted; empty when none.
    [[nodiscard]] const std::string& lastOpenedUrl() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace tw
