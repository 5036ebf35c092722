#include "app/Runtime.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <iostream>
#include <thread>

#include "app/QuitSignal.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/WindowEvents.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Screen.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Application.h"
#include "engine/services/Settings.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSystems.h"
#include "game/menus/PlayerSettings.h"

using namespace tw;

namespace app {

struct Runtime::Impl {
    Options options;
    std::unique_ptr<Engine> engine;  // owns every system
    GlRenderer* gl = nullptr;        // owned by the engine's RenderSystem while it lives
    std::string glError;       // why there is no GL renderer
    WindowEvents::Options events;
    long long framesRun = 0;
    bool cursorLocked = false, cursorVisible = true;
    bool fullscreen = false;  // as applied to the window
    int windowedWidth = 0, windowedHeight = 0;  // the window's size before it filled the screen
    std::chrono::steady_clock::time_point last;
};

Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}
Runtime::~Runtime() { Stop(); }

namespace {

// The renderer quality: --quality, else TW_QUALITY (low, medium, high), else
// the player's choice in the store; medium when none is set or known.
RenderQuality ChooseQuality(const std::string& option, std::optional<int> stored) {
    if (!option.empty())
        if (auto parsed = GlRenderer::ParseQuality(option)) return *parsed;
    const char* q = std::getenv("TW_QUALITY");
    if (!q || !*q) return stored ? static_cast<RenderQuality>(*stored) : RenderQuality::Medium;
    if (auto parsed = GlRenderer::ParseQuality(q)) return *parsed;
    Log::Warning(std::string("TW_QUALITY \"") + q + "\" is not low, medium or high: using medium");
    return RenderQuality::Medium;
}

}  // namespace

bool Runtime::Start(const Options& options, const std::string& executablePath, bool wantsScreenshots) {
    Impl& m = *impl_;
    m.options = options;
    QuitSignal::Install();

    std::vector<LoadFault> faults;
    if (!Content::Init(Content::FindRoot(executablePath), &faults)) {
        for (const LoadFault& f : faults) Log::Error(f.ToString());
        std::cerr << "tamblewick: the content at " << Content::Root() << " has faults (run with --check)\n";
        return false;
    }
    Settings::Load(Content::PathOf("settings.json"), options.settingsFile);

    m.engine = std::make_unique<Engine>();
    Engine& engine = *m.engine;
    // Headless runs keep audio time with the null device; the window plays through SDL
    // (and stays silent on a machine without a sound card).
    game::AddGameSystems(engine, options.headless ? nullptr : std::make_unique<SdlAudioDevice>());
    // One seed per run: given, or made and logged so that the run can be replayed.
    const uint64_t seed = options.seed ? *options.seed : Random::MakeSeed();
    engine.Get<Random>().Reseed(seed);
    Log::Info("Random seed " + std::to_string(seed));
    Application& application = engine.Get<Application>();
    const std::string dataDir = options.dataDir.empty() ? Application::DefaultDataPath() : options.dataDir;
    application.SetDataPath(dataDir);
    // Reports a missing, locked or corrupt file itself and goes on in memory.
    // The autoplay plays on a fresh store: without --data it never touches the
    // player's saved progress.
    if (options.autoplay && options.dataDir.empty()) {
        engine.Get<Store>().OpenInMemory();
    } else {
        engine.Get<Store>().Open(dataDir);
    }
    game::PlayerSettings::Apply(engine);
    if (!options.platform.empty()) application.SetPlatform(*Application::ParsePlatform(options.platform));

    if (options.size) {
        auto [w, h] = *options.size;
        // A phone plays the game in landscape, as its views and menus are laid
        // out for a wide screen: the system turns an upright screen for it.
        if (application.isMobilePlatform() && h > w) {
            Log::Info("Phones play in landscape: the " + std::to_string(w) + "x" + std::to_string(h) +
                      " screen is turned to " + std::to_string(h) + "x" + std::to_string(w));
            std::swap(w, h);
        }
        engine.GetScreen().SetResolution(w, h);
    }
    // On a phone the system keeps the game's window in landscape either way up.
    if (application.isMobilePlatform()) SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // The drawing surface: a window, or offscreen when a headless run may take screenshots.
    const bool offscreen = options.headless;
    if (!options.headless || wantsScreenshots || !options.screenshot.empty() || !options.screenshotDir.empty()) {
        GlWindowDesc desc;
        desc.offscreen = offscreen;
        if (offscreen || options.size) {
            desc.width = engine.GetScreen().width();
            desc.height = engine.GetScreen().height();
        }
        std::string error;
        auto window = GlWindow::Create(desc, error);
        std::unique_ptr<GlRenderer> gl;
        if (window) gl = GlRenderer::Create(std::move(window), ChooseQuality(options.quality, game::PlayerSettings::Quality(engine)), error);
        if (gl) {
            m.gl = gl.get();
            Log::Info(std::string(offscreen ? "Rendering offscreen with " : "Window open with ") +
                      m.gl->window().description());
            engine.Get<RenderSystem>().SetRenderer(std::move(gl));
        } else if (!offscreen) {
            std::cerr << "tamblewick: " << error << " (run with --headless where there is no display)\n";
            return false;
        } else {
            m.glError = error;
            Log::Warning("Screenshots are not available here: " + error);
        }
    }
    // Headless and drawing nothing: no render lists, UI draw lists or skinning either.
    if (!m.gl) engine.Get<RenderSystem>().SetRenderer(std::make_unique<NullRenderer>(NullRenderer::Record::Nothing));
    if (!offscreen && m.gl) {
        // The window is where a developer looks: F3 shows the development views.
        engine.Get<UiSystem>().developerKeys = true;
        application.SetUrlOpener(&Application::SystemUrlOpener);
        m.events.mouseAsTouch = application.isMobilePlatform();
        m.events.textInput = [&engine](const char* utf8) { engine.Get<Input>().Feed().TextInput(utf8); };
        // Pads: those plugged in now and later arrive as device-added events.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
        int w = 0, h = 0;
        m.gl->window().DrawableSize(w, h);
        engine.GetScreen().SetResolution(w, h);
    }
    SceneLoader::InstallSceneFactory(engine);

    // The first scene: the one asked for, else the first of the scene list.
    std::string first = options.scene;
    if (first.empty() && !SceneManager::SceneList().empty()) first = SceneManager::SceneList().front().name;
    std::string canonical = SceneManager::Resolve(first);
    if (canonical.empty()) {
        std::cerr << "tamblewick: scene \"" << first << "\" is not in the scene list\n";
        return false;
    }
    SceneLoader::Result r = SceneLoader::LoadScene(canonical);
    if (r.scene) LogFaults(r.faults);
    if (!r.scene) {
        for (const LoadFault& f : r.faults) std::cerr << f.ToString() << "\n";
        std::cerr << "tamblewick: scene \"" << canonical << "\" has faults\n";
        return false;
    }
    engine.SetActiveScene(std::move(r.scene));
    m.last = std::chrono::steady_clock::now();
    return true;
}

Engine& Runtime::engine() const {
    return *impl_->engine;
}

// The cursor as the game asks for it (the orbit rig locks and hides it while the
// mouse turns the camera), applied when it changes.
void Runtime::ApplyCursor(Impl& m) {
    const Cursor& cursor = m.engine->Get<Input>().GetCursor();
    const bool locked = cursor.locked(), visible = cursor.visible();
    if (locked == m.cursorLocked && visible == m.cursorVisible) return;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    m.cursorLocked = locked;
    m.cursorVisible = visible;
}

// The window fills the screen while the game asks for it (the settings panel).
void Runtime::ApplyFullscreen(Impl& m) {
    const bool wanted = m.engine->Get<Application>().fullscreen();
    if (wanted == m.fullscreen) return;
    SDL_Window* window = m.gl->window().sdlWindow();
    if (wanted) SDL_GetWindowSize(window, &m.windowedWidth, &m.windowedHeight);
    if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("The window could not change to ") + (wanted ? "full screen" : "a window") + ": " +
                     SDL_GetError());
    }
    // Back in a window, at the size it had: without a window manager nothing
    // else gives it back, and the game went on drawing for the full screen.
    if (!wanted && m.windowedWidth > 0 && m.windowedHeight > 0) SDL_SetWindowSize(window, m.windowedWidth, m.windowedHeight);
    m.fullscreen = wanted;
}

// The screen is the window's drawable, also when no size event told of a change:
// leaving full screen without a window manager restores the window's size
// without one, and the UI then laid out and hit-tested for the old size.
void Runtime::FollowWindowSize(Impl& m) {
    int w = 0, h = 0;
    m.gl->window().DrawableSize(w, h);
    Screen& screen = m.engine->GetScreen();
    if (w > 0 && h > 0 && (w != screen.width() || h != screen.height())) screen.SetResolution(w, h);
}

void Runtime::StepFrame() {
    Impl& m = *impl_;
    if (!m.engine) return;
    double dt;
    if (m.options.fixedDt) {
        dt = *m.options.fixedDt;
    } else {
        // Keep to the target frame rate (60 when the game sets none) without spinning.
        const int target = m.engine->GetTime().targetFrameRate();
        const int fps = target > 0 ? target : 60;
        auto frame = std::chrono::duration<double>(1.0 / fps);
        auto next = m.last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        auto now = std::chrono::steady_clock::now();
        if (now < next) std::this_thread::sleep_until(next);
        now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - m.last).count();
        m.last = now;
    }
    if (m.gl && !m.gl->window().offscreen()) WindowEvents::Pump(*m.engine, m.gl->window(), m.events);
    m.engine->Step(dt);
    if (QuitSignal::Received()) m.engine->Get<Application>().Quit();
    if (m.gl && !m.gl->window().offscreen()) {
        // F11 toggles full screen, kept with the player's settings like the settings panel's button.
        if (m.engine->Get<Input>().GetKeyDown("F11"))
            game::PlayerSettings::SetFullscreen(*m.engine, !m.engine->Get<Application>().fullscreen());
        ApplyCursor(m);
        ApplyFullscreen(m);
        FollowWindowSize(m);
    }
    ++m.framesRun;
}

void Runtime::RunLoop() {
    Impl& m = *impl_;
    while (!m.engine->Get<Application>().QuitRequested()) {
        if (m.options.frames && m.framesRun >= *m.options.frames) break;
        StepFrame();
    }
}

bool Runtime::Screenshot(const std::string& file, std::string& error) {
    Impl& m = *impl_;
    if (!m.gl) {
        error = m.glError.empty() ? "this run has no renderer that draws" : "no renderer that draws here: " + m.glError;
        return false;
    }
    std::string path = file;
    if (!m.options.screenshotDir.empty() && !file.empty() && file.front() != '/')
        path = m.options.screenshotDir + "/" + file;
    if (!m.gl->SaveScreenshot(path, error)) return false;
    Log::Info("Screenshot written to " + path);
    return true;
}

void Runtime::Stop() {
    Impl& m = *impl_;
    if (!m.engine) return;
    if (!m.options.screenshot.empty()) {
        std::string error;
        if (!Screenshot(m.options.screenshot, error)) {
            Log::Error("No screenshot: " + error);
            std::cerr << "tamblewick: cannot write the screenshot " << m.options.screenshot << ": " << error << "\n";
        }
    }
    m.engine->Get<Store>().Save();
    m.engine.reset();  // scenes first, then the systems: the GL renderer, its window and the store go with it
    m.gl = nullptr;
}

}  // namespace app
