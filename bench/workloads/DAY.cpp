// Whole-process workload DAY: the family day from the splash to the end of
// level 9, played by the autoplay driver through a player's inputs, headless
// with a fixed frame of 1/60 s. It prints the day's time on the game's clock,
// the wall time it took, their ratio (the goal: at least 100 times real time)
// and the resident memory after the day.
#include <cstdio>

#include "bench/workloads/DayRun.h"

int main() {
    bench::DayRun run;
    if (!run.Start("DAY")) return 1;
    const app::Autoplay::Result day = run.PlayDay();
    if (!day.ok()) {
        std::fprintf(stderr, "%s%s\n", run.driverOutput().c_str(), app::Autoplay::Report(day).c_str());
        return 1;
    }
    std::printf("{\"workload\":\"DAY\",\"levels\":%d,\"game_s\":%.1f,\"wall_s\":%.2f,\"speedup\":%.0f,\"rss_mb\":%.1f}\n",
                day.completed, day.gameSeconds, day.wallSeconds, day.gameSeconds / day.wallSeconds,
                bench::ResidentMiB());
    return run.errors() == 0 ? 0 : 1;
}
