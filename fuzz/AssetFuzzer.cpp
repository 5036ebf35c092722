// Fuzzes the asset file loader with arbitrary bytes as one .asset.json file.
#include "fuzz/CheckContentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckContentFile("Input.asset.json", data, size);
    return 0;
}
