// Whole-process workload SOAK: the family day played 20 times in one process
// (each on a fresh store, from the splash), as DAY plays it once. It prints
// the resident memory after the first and after the last day and the growth
// between them (the goal: within 5 %), and fails on any error line or a day
// that got stuck.
#include <algorithm>
#include <cstdio>

#include "bench/workloads/DayRun.h"

int main() {
    constexpr int kDays = 20;
    constexpr double kGrowthLimit = 5.0;  // per cent
    bench::DayRun run;
    if (!run.Start("SOAK")) return 1;
    double first = 0, last = 0, peak = 0, game = 0, wall = 0;
    int levels = 0;
    for (int day = 1; day <= kDays; ++day) {
        const app::Autoplay::Result result = run.PlayDay();
        if (!result.ok()) {
            std::fprintf(stderr, "%sSOAK: day %d: %s\n", run.driverOutput().c_str(), day,
                         app::Autoplay::Report(result).c_str());
            return 1;
        }
        levels += result.completed;
        game += result.gameSeconds;
        wall += result.wallSeconds;
        last = bench::ResidentMiB();
        if (day == 1) first = last;
        peak = std::max(peak, last);
        std::fprintf(stderr, "SOAK: day %d: %.1f MiB resident\n", day, last);
    }
    const double growth = (last - first) / first * 100.0;
    std::printf("{\"workload\":\"SOAK\",\"days\":%d,\"levels\":%d,\"game_s\":%.1f,\"wall_s\":%.2f,\"speedup\":%.0f,"
                "\"rss_first_mb\":%.1f,\"rss_last_mb\":%.1f,\"rss_peak_mb\":%.1f,\"rss_growth_pct\":%.2f,\"errors\":%d}\n",
                kDays, levels, game, wall, game / wall, first, last, peak, growth, run.errors());
    return run.errors() == 0 && growth <= kGrowthLimit ? 0 : 1;
}
