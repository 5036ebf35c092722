// Whole-process workload N0: frames that send analytics hits while the
// network misbehaves. The splash runs with the analytics component and a
// screen view is sent in every frame (far more than the game sends), for 400
// frames at 1/60 s in each of four conditions: a collector on a loopback port
// that answers, none listening there (down), one that takes connections and
// never answers (hung; the client's timeout is 5 s, so a frame that waited
// would take that long), and no network at all. Per condition it reports the
// mean and the longest frame and what the HTTP client did with the hits
// (frames run back to back, far faster than 60 a second, so the bounded queue
// drops most of them: that is the point).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Application.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"
#include "game/monetisation/GoogleAnalytics.h"
#include "tests/support/Collector.h"
#include "tests/support/TempDir.h"

using namespace tw;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kFrames = 400;  // within the splash's 8 seconds: no scene switch is timed

struct Result {
    double meanMs = 0, maxMs = 0;
    HttpClient::Counts counts;
};

// `host` empty: the network is off.
Result Run(const std::string& host, const testsupport::TempDir& dir) {
    const std::string settings = dir.Write(
        "n0.json", "{ \"analytics.https\": false, \"analytics.host\": \"" + (host.empty() ? "unused" : host) + "\" }");
    Settings::Load(settings);
    Result out;
    {
        Engine engine;
        game::AddGameSystems(engine);
        engine.Get<Store>().OpenInMemory();
        engine.Get<Application>().SetReachabilityOverride(host.empty() ? NetworkReachability::NotReachable
                                                                       : NetworkReachability::ReachableViaLocalAreaNetwork);
        SceneLoader::InstallSceneFactory(engine);
        SceneLoader::Result r = SceneLoader::LoadScene("Splash");
        engine.SetActiveScene(std::move(r.scene));
        for (int i = 0; i < 10; ++i) engine.Step(kDt);
        auto* analytics = game::GoogleAnalytics::Instance(engine);
        double total = 0;
        for (int i = 0; i < kFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            analytics->LogScreen("N0 Frame");
            engine.Step(kDt);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            total += ms;
            out.maxMs = std::max(out.maxMs, ms);
        }
        out.meanMs = total / kFrames;
        out.counts = engine.Get<HttpClient>().counts();
    }
    return out;
}

void Print(const char* name, const Result& r, bool last) {
    std::printf("\"%s\":{\"mean_ms\":%.4f,\"max_ms\":%.3f,\"queued\":%llu,\"finished\":%llu,\"failed\":%llu,"
                "\"dropped\":%llu}%s",
                name, r.meanMs, r.maxMs, static_cast<unsigned long long>(r.counts.queued),
                static_cast<unsigned long long>(r.counts.finished), static_cast<unsigned long long>(r.counts.failed),
                static_cast<unsigned long long>(r.counts.dropped), last ? "" : ",");
}

}  // namespace

int main() {
    if (!Content::Init(std::string(TW_SOURCE_DIR) + "/content")) {
        std::fprintf(stderr, "N0: the content has faults\n");
        return 1;
    }
    testsupport::TempDir dir;
    Result answering, down, hung, offline;
    {
        testsupport::Collector collector;
        answering = Run(collector.Host(), dir);
    }
    down = Run("127.0.0.1:" + std::to_string(testsupport::Collector::ClosedPort()), dir);
    {
        testsupport::Collector silent(testsupport::Collector::Mode::Silent);
        hung = Run(silent.Host(), dir);
    }
    offline = Run("", dir);
    std::printf("{\"workload\":\"N0\",\"frames\":%d,", kFrames);
    Print("answering", answering, false);
    Print("down", down, false);
    Print("hung", hung, false);
    Print("offline", offline, true);
    std::printf("}\n");
    return 0;
}
