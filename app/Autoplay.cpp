#include "app/Autoplay.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "app/ScriptVerbs.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/scene/Engine.h"
#include "engine/serial/Content.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/characters/WalkTo.h"
#include "game/core/ActivityManager.h"
#include "game/core/UIManager.h"
#include "game/menus/LevelSelection.h"
#include "game/monetisation/AdOverlay.h"

using namespace tw;

namespace app {
namespace {

// Where the menus' buttons are: scene data of the menu scenes, the paths a
// player's finger goes to (tests/e2e/menus.tws plays the same ones).
constexpr const char* kSplashToMenu = "until scene MainMenu timeout 20\nframes 1\n";
constexpr const char* kMainMenuPlay = "click /UI/PlayButton\nuntil scene CharacterCustomization timeout 10\nframes 1\n";
constexpr const char* kDressingNext = "click /UI/Right/MainPanel/Next\nuntil scene LevelSelection timeout 10\nframes 1\n";

// A level that runs this long on the game's clock, or a game that stands still
// (time scale 0: an advert or a pause left open) this long, is stuck: the day
// ends there rather than running on for ever.
constexpr double kLevelLimit = 900;
constexpr double kFrozenLimit = 60;
// The default moment of a level's picture, seconds of game time into the level.
constexpr double kDefaultPictureMoment = 3;

// Ends the day: where it stopped and why.
struct Stuck {
    std::string where;
};

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The number of the last line that holds a command.
int LastCommandLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line, error;
    std::vector<std::string> words;
    int n = 0, last = 0;
    while (std::getline(lines, line)) {
        ++n;
        if (ScriptRunner::Tokenize(line, words, error) && !words.empty()) last = n;
    }
    return last;
}

// One day's play: the runner that carries out every step, the frame hook that
// watches the game's clock and takes the pictures, and the steps themselves.
class Day {
public:
    Day(Engine& engine, const Autoplay::Hooks& hooks, std::ostream& out, bool gallery)
        : engine_(engine), hooks_(hooks), gallery_(gallery), runner_(engine, RunnerHooks(), out) {
        runner_.SetStopOnFailure(true);
        if (gallery_) ReadPictureMoments();
    }

    int completed = 0;

    void Play() {
        // A fresh install, launched: the store empty, the splash first.
        Steps("the launch", "store clear\nscene Splash\n");
        Steps("the splash", kSplashToMenu);
        Steps("the main menu", kMainMenuPlay);
        Steps("the dressing screen", kDressingNext);
        bool startedInScene = false;
        for (int n = 0; n < Autoplay::kLevels; ++n) {
            if (!startedInScene) ChooseLevel(n);
            const std::string name = AwaitStart(n);
            PlayLevel(n, name);
            ++completed;
            if (n + 1 < Autoplay::kLevels) startedInScene = GoOn(n, name);
        }
        // The day's last way on: the panel's Continue, back to the main menu.
        CloseAdvert("the end of the day");
        Steps("the end of the day", "click " + Quote(PanelPath() + "/ContinueButton") +
                                        "\nuntil scene MainMenu timeout 10\nframes 1\n");
    }

private:
    ScriptRunner::Hooks RunnerHooks() {
        ScriptRunner::Hooks h;
        h.stepFrame = [this] { Step(); };
        h.screenshot = hooks_.screenshot;
        h.walkTo = [this](const std::string& path, double timeout, std::string& error) {
            return game::WalkTo(engine_, path, timeout, [this] { Step(); }, error);
        };
        return h;
    }

    // One frame, watched: a level that runs too long or a clock that stands
    // still ends the run; a level's picture is taken at its moment.
    void Step() {
        hooks_.stepFrame();
        const Time& time = engine_.GetTime();
        if (time.timeScale() <= 0) {
            frozenFor_ += time.unscaledDeltaTime();
            if (frozenFor_ > kFrozenLimit && watchdog_.empty()) {
                watchdog_ = "the game has stood still (time scale 0) for " + std::to_string(int(kFrozenLimit)) +
                            " s: an advert or a pause left open";
                runner_.RequestQuit();
            }
        } else {
            frozenFor_ = 0;
        }
        if (level_ < 0) return;
        if (time.unscaledTime() - levelStartUnscaled_ > kLevelLimit && watchdog_.empty()) {
            watchdog_ = "the level has run for " + std::to_string(int(kLevelLimit)) + " s of game time";
            runner_.RequestQuit();
        }
        if (gallery_ && !pictureTaken_ && time.time() - levelStart_ >= PictureMoment(level_)) TakePicture();
    }

    void TakePicture() {
        pictureTaken_ = true;
        std::string error;
        const std::string file = "level" + std::to_string(level_) + ".png";
        if (!hooks_.screenshot || !hooks_.screenshot(file, error))
            Log::Error("No picture of level " + std::to_string(level_) + ": " + (error.empty() ? "no renderer" : error));
    }

    // Runs the driver's own lines (any verbs: launching the game and reading its
    // state are the driver's, not a player's).
    void Steps(const std::string& step, const std::string& lines) {
        runner_.RunText(lines);
        if (const auto& f = runner_.failure()) throw Stuck{"at " + step + ": " + f->what};
        if (runner_.quitRequested()) throw Stuck{"at " + step + ": " + QuitReason()};
    }

    std::string QuitReason() const { return watchdog_.empty() ? "the game quit" : watchdog_; }

    // The level selection: turn to the page of level n's button and press it,
    // then on into the gameplay scene.
    void ChooseLevel(int n) {
        const std::string step = "the level selection (level " + std::to_string(n) + ")";
        auto* selection = engine_.ActiveScene().FindComponent<game::LevelSelection>();
        if (!selection) throw Stuck{"at " + step + ": the scene " + engine_.ActiveScene().GetName() + " is not the level selection"};
        if (size_t(n) >= selection->levels.size() || !selection->levels[n])
            throw Stuck{"at " + step + ": the level selection has no button for level " + std::to_string(n)};
        SceneObject& button = selection->levels[n]->GetSceneObject();
        SceneObject* panel = selection->LevelPanel.Get();
        int page = -1;
        for (SceneObject* o = &button; o && panel; o = o->GetParent())
            if (o->GetParent() == panel) page = o->GetSiblingIndex();
        if (page < 0) throw Stuck{"at " + step + ": the button " + button.Path() + " is on no page of the level panel"};
        for (int turns = 0; selection->currentPanel != page; ++turns) {
            const bool forward = selection->currentPanel < page;
            Button* turn = (forward ? selection->Next : selection->previous).Get();
            if (!turn || turns > 8) throw Stuck{"at " + step + ": the pages do not turn to page " + std::to_string(page)};
            Steps(step, "click " + Quote(turn->GetSceneObject().Path()) + "\n");
        }
        Steps(step, "expect interactable " + Quote(button.Path()) + "\nclick " + Quote(button.Path()) +
                        "\nuntil scene GamePlay timeout 20\nframes 1\n");
        CloseAdvert(step);
    }

    // The gameplay scene with level n's activity running; its name.
    std::string AwaitStart(int n) {
        const std::string step = "the start of level " + std::to_string(n);
        auto* activities = engine_.ActiveScene().GetName() == "GamePlay" ? game::ActivityManager::Instance(engine_) : nullptr;
        SceneObject* container = activities ? activities->Activities.Get() : nullptr;
        SceneObject* activity = container ? container->GetChild(size_t(n)) : nullptr;
        if (!activity) throw Stuck{"at " + step + ": the gameplay scene has no activity " + std::to_string(n)};
        // Copied now: the scene may be loading again (Continue), and its objects go with it.
        const std::string path = activity->Path(), name = activity->GetName();
        Steps(step, "until active " + Quote(path) + " timeout 10\n");
        return name;
    }

    // Level n's script, refused whole when it uses a verb that is not a player's.
    void PlayLevel(int n, const std::string& name) {
        const std::string file = Content::PathOf("autoplay/level" + std::to_string(n) + ".tws");
        const std::string where = "in level " + std::to_string(n) + " (" + name + ") at " + Content::DisplayPath(file);
        std::ifstream in(file);
        if (!in) throw Stuck{where + ": the level's autoplay script cannot be read"};
        std::stringstream text;
        text << in.rdbuf();
        const Autoplay::Refusal refusal = Autoplay::CheckLevelScript(text.str());
        if (!refusal.reason.empty()) throw Stuck{where + ":" + std::to_string(refusal.line) + ": " + refusal.reason};
        const int last = LastCommandLine(text.str());

        level_ = n;
        levelStart_ = engine_.GetTime().time();
        levelStartUnscaled_ = engine_.GetTime().unscaledTime();
        pictureTaken_ = false;
        runner_.RunText(text.str());
        if (const auto& f = runner_.failure()) throw Stuck{where + ":" + std::to_string(f->line) + ": " + f->what};
        if (runner_.quitRequested()) throw Stuck{where + ": " + QuitReason()};
        // The script ends where the level has completed: its panel shows.
        runner_.RunText("until active " + Quote(PanelPath()) + " timeout 2\nuntil log " +
                        Quote(name + " Activity Completed") + " timeout 2\n");
        if (const auto& f = runner_.failure())
            throw Stuck{where + ":" + std::to_string(last) + ": the script ended before the level completed (" + f->what + ")"};
        // A level that ended before its moment has its picture taken at its end.
        if (gallery_ && !pictureTaken_) TakePicture();
        level_ = -1;
    }

    std::string PanelPath() const {
        game::UIManager* hud = game::UIManager::Instance(engine_);
        SceneObject* panel = hud ? hud->ActivityCompletePanel.Get() : nullptr;
        return panel ? panel->Path() : "/UI/HUD/ActivityCompletePanel";
    }

    // From level n's completion panel on, as a player goes: Continue, which
    // loads the gameplay scene again with the next level. True when the next
    // level starts in the gameplay scene (false when the game is elsewhere).
    bool GoOn(int n, const std::string& name) {
        const std::string step = "the way on from level " + std::to_string(n) + " (" + name + ")";
        CloseAdvert(step);
        runner_.ClearLog();  // the next level's lines are its own
        if (engine_.ActiveScene().GetName() != "GamePlay") {
            Steps(step, "until scene LevelSelection timeout 10\nframes 1\n");
            return false;
        }
        Steps(step, "click " + Quote(PanelPath() + "/ContinueButton") + "\n");
        return true;
    }

    // An advert on show is closed as a player closes it, once it may be.
    void CloseAdvert(const std::string& step) {
        auto* overlay = engine_.PersistentScene().FindComponent<game::AdOverlay>();
        if (!overlay) overlay = engine_.ActiveScene().FindComponent<game::AdOverlay>();
        if (!overlay || !overlay->Interstitial || !overlay->Interstitial->activeInHierarchy() || !overlay->CloseButton) return;
        const std::string close = Quote(overlay->CloseButton->Path());
        Steps(step + ", the advert", "until active " + close + " timeout 30\nclick " + close + "\nuntil inactive " +
                                         Quote(overlay->Interstitial->Path()) + " timeout 1\n");
    }

    void ReadPictureMoments() {
        std::ifstream in(Content::PathOf("autoplay/gallery.json"));
        if (!in) return;
        try {
            std::stringstream text;
            text << in.rdbuf();
            Json j = Json::parse(text.str(), nullptr, true, true);
            for (int n = 0; n < Autoplay::kLevels; ++n) {
                auto it = j.find("level" + std::to_string(n));
                if (it != j.end() && it->is_number() && std::isfinite(it->get<double>()))
                    moments_[n] = it->get<double>();
            }
        } catch (const std::exception& e) {
            Log::Warning(std::string("autoplay/gallery.json is not valid JSON (") + e.what() + "): every picture at " +
                         std::to_string(int(kDefaultPictureMoment)) + " s");
        }
    }

    double PictureMoment(int n) const { return moments_[n] >= 0 ? moments_[n] : kDefaultPictureMoment; }

    Engine& engine_;
    Autoplay::Hooks hooks_;
    bool gallery_;
    ScriptRunner runner_;
    std::string watchdog_;
    double frozenFor_ = 0;
    int level_ = -1;  // the level whose script runs, or -1
    double levelStart_ = 0, levelStartUnscaled_ = 0;
    bool pictureTaken_ = false;
    double moments_[Autoplay::kLevels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace

Autoplay::Refusal Autoplay::CheckLevelScript(const std::string& text) {
    std::istringstream lines(text);
    std::string line, error;
    std::vector<std::string> words;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (!ScriptRunner::Tokenize(line, words, error)) return {n, error};
        if (words.empty()) continue;
        if (std::string why = ScriptVerbs::NotAPlayersVerb(words); !why.empty()) return {n, why};
    }
    return {};
}

Autoplay::Autoplay(tw::Engine& engine, Hooks hooks, std::ostream& out)
    : engine_(engine), hooks_(std::move(hooks)), out_(out) {}

Autoplay::Result Autoplay::PlayDay() {
    Result result;
    const double gameStart = engine_.GetTime().unscaledTime();
    const auto wallStart = std::chrono::steady_clock::now();
    Day day(engine_, hooks_, out_, gallery_);
    try {
        day.Play();
    } catch (const Stuck& stuck) {
        result.stuck = stuck.where;
    }
    result.completed = day.completed;
    result.gameSeconds = engine_.GetTime().unscaledTime() - gameStart;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

std::string Autoplay::Report(const Result& result) {
    if (!result.ok()) return "autoplay: stuck " + result.stuck;
    char figures[96];
    std::snprintf(figures, sizeof figures, "in %.1f s of game time (%.1f s wall)", result.gameSeconds, result.wallSeconds);
    return "autoplay: " + std::to_string(result.completed) + " of " + std::to_string(kLevels) + " levels completed " + figures;
}

}  // namespace app
