#include "engine/serial/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

using namespace tw;

namespace {

// The nesting scan sees brackets as the parser does: not inside strings
// (escaped quotes included) or comments, and not after a NUL.
TEST(JsonLimits, FindsTheFirstBracketPastTheLimitAsTheParserSeesIt) {
    constexpr size_t none = std::string_view::npos;
    struct Case {
        std::string text;
        size_t tooDeepAt;  // with a limit of 2 levels
    } cases[] = {
        {"[[]]", none},
        {"[[[]]]", 2},
        {"{ \"a\": { \"b\": [1] } }", 14},
        {"[\"[[[[\", [\"{{{\"]]", none},
        {"[\"a \\\" [[[[\"]", none},        // an escaped quote does not end the string
        {"[\"a \\\\\", [[1]]]", 10},         // an escaped backslash does
        {"[ // [[[[\n [] ]", none},
        {"[ // [[[[\r [[1]] ]", 12},         // a line comment ends at either line break
        {"[ /* [[[[ */ [] ]", none},
        {"[[] ]" + std::string(1, '\0') + "[[[[", none},  // the parser stops at a NUL
        {"[\"unterminated [[[[", none},
        {"]]]][[[", 6},                      // stray closers never go below zero
    };
    for (const Case& c : cases) EXPECT_EQ(JsonLimits::FindTooDeep(c.text, 2), c.tooDeepAt) << c.text;
}

}  // namespace
