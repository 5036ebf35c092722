#include "engine/serial/JsonLimits.h"

namespace tw {

size_t JsonLimits::FindTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    const size_t n = text.size();
    // The lexing follows the parser's: a NUL ends the input, a line comment
    // ends at either line break.
    for (size_t i = 0; i < n && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Skip the string, escapes included; an unterminated one ends the text.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i + 1 < n && text[i + 1] != '\n' && text[i + 1] != '\r' && text[i + 1] != '\0') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) ++i;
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
