// Fuzzes opening the store on a store.db of arbitrary bytes, then uses it as
// the game does: reads, writes, a delete, a save and a close.
//
// With TW_FUZZ_STORE_SEEDS=DIR set, the program writes real store files to
// DIR (seeds for the corpus) and exits: SQLite itself is not instrumented, so
// the fuzzer needs well-formed files to start from.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/Store.h"
#include "fuzz/FuzzWorkspace.h"

namespace fs = std::filesystem;

namespace {

// A store with `keys` keys, closed (checkpointed into the one file) and copied to `to`.
void MakeSeed(const fs::path& scratch, int keys, const fs::path& to) {
    fs::remove_all(scratch);
    tw::Store store;
    if (!store.Open(scratch.string())) std::abort();
    for (int i = 0; i < keys; ++i) store.SetInt("Purchased Shirt " + std::to_string(i), i * 37 - 500);
    store.SetInt("Cash", 150);
    store.DeleteKey("Purchased Shirt 1");
    store.Close();
    fs::copy_file(scratch / "store.db", to, fs::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("TW_FUZZ_STORE_SEEDS"); seeds && *seeds) {
        const fs::path dir(seeds), scratch = fs::path(fuzz::FuzzWorkspace::Get().Scratch()) / "seed";
        fs::create_directories(dir);
        MakeSeed(scratch, 0, dir / "empty.db");
        MakeSeed(scratch, 5, dir / "few-keys.db");
        MakeSeed(scratch, 400, dir / "several-pages.db");
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = fs::path(fuzz::FuzzWorkspace::Get().Scratch()) / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);  // the last input's file, its journals and anything moved aside
    fs::create_directories(dir);
    fuzz::FuzzWorkspace::Write((dir / "store.db").string(), data, size);
    tw::Store store;
    store.Open(dir.string());
    for (const auto& [key, value] : store.All()) (void)store.GetInt(key, value);
    (void)store.GetInt("Cash");
    store.SetInt("Cash", store.HasKey("Cash") ? 1 : 2);
    store.DeleteKey("Purchased Shirt 0");
    (void)store.Save();
    store.Close();
    return 0;
}
