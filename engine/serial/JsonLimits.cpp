#include "engine/serial/JsonLimits.h"

#include <array>
#include <cstring>

namespace tw {
namespace {

// The bytes the scan stops at; everything else is passed over in one test.
constexpr std::array<bool, 256> kStops = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {'"', '/', '[', '{', ']', '}', '\0'}) stops[c] = true;
    return stops;
}();

}  // namespace

size_t JsonLimits::FindTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    const size_t n = text.size();
    const char* p = text.data();
    // The lexing follows the parser's: a NUL ends the input, a line comment
    // ends at either line break.
    for (size_t i = 0; i < n; ++i) {
        while (i < n && !kStops[static_cast<unsigned char>(p[i])]) ++i;
        if (i == n) break;
        const char c = p[i];
        if (c == '\0') break;
        if (c == '"') {
            // To the closing quote: one not preceded by an odd run of backslashes.
            for (;;) {
                const void* q = std::memchr(p + i + 1, '"', n - i - 1);
                if (!q) return std::string_view::npos;  // unterminated: the text ends inside it
                i = static_cast<size_t>(static_cast<const char*>(q) - p);
                size_t slashes = 0;
                while (p[i - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) break;
            }
        } else if (c == '/' && i + 1 < n && p[i + 1] == '/') {
            while (i + 1 < n && p[i + 1] != '\n' && p[i + 1] != '\r' && p[i + 1] != '\0') ++i;
        } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(p[i] == '*' && p[i + 1] == '/')) ++i;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace tw
