// Fuzzes the prefab file loader with arbitrary bytes as one .prefab.json file.
#include "fuzz/CheckContentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckContentFile("Input.prefab.json", data, size);
    return 0;
}
