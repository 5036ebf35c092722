// The family day played in this process, as `tamblewick --headless --autoplay`
// plays it: the game's systems (null audio, a null renderer that wants no
// frames, so nothing is drawn or made ready for drawing), a store in a folder of its own, a fixed frame of
// 1/60 s, and the autoplay driver of app/. Shared by the DAY and SOAK workloads.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"
#include "game/menus/PlayerSettings.h"

namespace bench {

constexpr double kDayDt = 1.0 / 60.0;

/// Resident memory of this process now, MiB.
inline double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// The game, set up once; PlayDay plays a day on it (each on a fresh store).
class DayRun {
public:
    /// False (with a line on stderr) when the content or the splash cannot load.
    bool Start(const char* workload) {
        workload_ = workload;
        if (!tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content")) {
            std::fprintf(stderr, "%s: the content has faults\n", workload);
            return false;
        }
        errorSink_ = tw::Log::AddSink([this](const tw::LogEntry& e) {
            if (e.level != tw::LogLevel::Error) return;
            if (errors_++ < 5) std::fprintf(stderr, "%s: [error] %s\n", workload_, e.text.c_str());
        });
        char folder[] = "/tmp/tw-bench-day-XXXXXX";
        if (!mkdtemp(folder)) {
            std::fprintf(stderr, "%s: no folder for the store\n", workload);
            return false;
        }
        dataDir_ = folder;
        engine_ = std::make_unique<tw::Engine>();
        game::AddGameSystems(*engine_);
        engine_->Get<tw::RenderSystem>().SetRenderer(
            std::make_unique<tw::NullRenderer>(tw::NullRenderer::Record::Nothing));
        engine_->Get<tw::Random>().Reseed(1);
        engine_->Get<tw::Application>().SetDataPath(dataDir_);
        engine_->Get<tw::Store>().Open(dataDir_);
        game::PlayerSettings::Apply(*engine_);
        tw::SceneLoader::InstallSceneFactory(*engine_);
        tw::SceneLoader::Result r = tw::SceneLoader::LoadScene(tw::SceneManager::Resolve("Splash"));
        if (!r.scene) {
            std::fprintf(stderr, "%s: the splash has faults\n", workload);
            return false;
        }
        engine_->SetActiveScene(std::move(r.scene));
        return true;
    }

    app::Autoplay::Result PlayDay() {
        app::Autoplay autoplay(*engine_, {[this] { engine_->Step(kDayDt); }, {}}, driverOut_);
        driverOut_.str({});
        return autoplay.PlayDay();
    }

    /// Error lines written so far.
    [[nodiscard]] int errors() const { return errors_; }
    /// What the driver printed (its FAIL and ERROR lines), for a stuck day.
    [[nodiscard]] std::string driverOutput() const { return driverOut_.str(); }

    ~DayRun() {
        engine_.reset();
        if (errorSink_) tw::Log::RemoveSink(errorSink_);
        std::error_code ignored;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
    }

private:
    const char* workload_ = "";
    std::unique_ptr<tw::Engine> engine_;
    std::string dataDir_;
    std::ostringstream driverOut_;
    int errorSink_ = 0;
    int errors_ = 0;
};

}  // namespace bench
