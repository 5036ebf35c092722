#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Checks `data` as one content file named `name` under the workspace's fuzz/
/// folder ("Input.scene.json", "Input.prefab.json", "Input.asset.json",
/// "Input.timeline.json"), as
/// `tamblewick --check` does: read, parse, build and validate, then destroy.
void CheckContentFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzz
