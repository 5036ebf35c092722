#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Where the fuzzers put what they try: a content folder of their own, with
/// every entry of the project's content linked in (so inputs may name the real
/// prefabs and assets) and a folder `fuzz/` for the input itself, plus a
/// scratch folder for files that are not content. The engine's content root
/// points at it. Made on first use in a fresh temporary folder (in memory,
/// under /dev/shm, where there is one) and removed when the process ends
/// normally, or by a later run when it crashed; the project's own files are
/// never written.
class FuzzWorkspace {
public:
    static FuzzWorkspace& Get();

    /// The content root.
    [[nodiscard]] const std::string& ContentRoot() const { return contentRoot_; }
    /// A folder for files that are not content (settings, stores).
    [[nodiscard]] const std::string& Scratch() const { return scratch_; }
    /// Writes `data` to `path` (replacing it) and returns the path.
    static const std::string& Write(const std::string& path, const uint8_t* data, size_t size);

private:
    FuzzWorkspace();
    ~FuzzWorkspace();
    std::string base_, contentRoot_, scratch_;
};

}  // namespace fuzz
