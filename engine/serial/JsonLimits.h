#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tw {

/// Bounds on JSON read from outside the program (content files, script values).
/// The parser keeps its own state on the heap, but copying, comparing and
/// printing a parsed value recurse once per level of nesting, so text nested
/// deeper than kMaxDepth is refused before it is parsed.
class JsonLimits {
public:
    /// Levels of arrays and objects. A scene object sits two levels below its
    /// parent (the object and its "children" list), so this leaves room for
    /// the scene loader's own object limit to be the one a designer meets.
    static constexpr int kMaxDepth = 1024;
    /// Bytes of one content file. The largest shipped file is a few dozen KiB.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(64) << 20;

    /// Byte offset of the bracket that first opens a level past `maxDepth`, or
    /// npos when the text never goes that deep. Brackets inside strings and
    /// `//` or `/* */` comments do not count, and a NUL ends the text, as for the parser; malformed text is measured as
    /// far as it goes (the parser reports what is wrong with it).
    [[nodiscard]] static size_t FindTooDeep(std::string_view text, int maxDepth = kMaxDepth);
};

}  // namespace tw
