// Fuzzes the settings reader with arbitrary bytes as a --settings file, then
// reads every setting it took in each of the three ways code asks for one.
#include "engine/services/Settings.h"
#include "fuzz/FuzzWorkspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = fuzz::FuzzWorkspace::Get().Scratch() + "/settings.json";
    fuzz::FuzzWorkspace::Write(file, data, size);
    (void)tw::Settings::Check(file);
    if (tw::Settings::Load(file)) {
        for (const std::string& key : tw::Settings::Keys()) {
            (void)tw::Settings::GetString(key);
            (void)tw::Settings::GetInt(key);
            (void)tw::Settings::GetBool(key);
        }
    }
    tw::Settings::Clear();
    return 0;
}
