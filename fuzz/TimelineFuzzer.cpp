// Fuzzes the timeline file loader with arbitrary bytes as one .timeline.json file.
#include "fuzz/CheckContentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckContentFile("Input.timeline.json", data, size);
    return 0;
}
