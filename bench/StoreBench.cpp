// Store costs on a real file: one write (goal: under 20 µs median, since game
// code writes straight through from a frame) and one Save (a checkpoint with
// a full sync, made at quiet moments).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace {
namespace fs = std::filesystem;

// A store in a fresh temporary directory, removed afterwards.
struct BenchStore {
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "tw-storebench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        ok = !dir.empty() && store.Open(dir.string());
        for (int i = 0; i < 32; ++i) keys.push_back("Purchased Shirt " + std::to_string(i));
    }
    ~BenchStore() {
        store.Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    uintmax_t WalBytes() const {
        std::error_code ec;
        const uintmax_t size = fs::file_size(dir / "store.db-wal", ec);
        return ec ? 0 : size;
    }

    fs::path dir;
    tw::Store store;
    std::vector<std::string> keys;
    bool ok = false;
};

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

// One SetInt, as game code makes it. The per-write percentiles (p50, p99, max,
// in µs) show the outliers that a mean hides, such as a checkpoint landing
// inline; wal_kb is the WAL's size at the end (it must stay bounded).
void BM_StoreWrite(benchmark::State& state) {
    BenchStore b;
    if (!b.ok) {
        state.SkipWithError("cannot open a store in a temporary directory");
        return;
    }
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        const std::string& key = b.keys[static_cast<size_t>(value) % b.keys.size()];
        const auto start = std::chrono::steady_clock::now();
        b.store.SetInt(key, value);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++value;
    }
    state.counters["p50_us"] = Percentile(samples, 0.50);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["max_us"] = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    state.counters["wal_kb"] = static_cast<double>(b.WalBytes()) / 1024.0;
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Save after a handful of writes (the writes are not timed).
void BM_StoreSave(benchmark::State& state) {
    BenchStore b;
    if (!b.ok) {
        state.SkipWithError("cannot open a store in a temporary directory");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 8; ++i, ++value) b.store.SetInt(b.keys[static_cast<size_t>(value) % b.keys.size()], value);
        state.ResumeTiming();
        if (!b.store.Save()) {
            state.SkipWithError("Save failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
