// Fuzzes the scene file loader with arbitrary bytes as one .scene.json file.
#include "fuzz/CheckContentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckContentFile("Input.scene.json", data, size);
    return 0;
}
