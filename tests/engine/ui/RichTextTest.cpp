/*
 * Checks how rich text is measured and cut for typing it out letter by letter. VisibleLength
 * counts the characters a reader sees, and PrefixLength turns such a count into a byte length that
 * substr can use, so the two have to agree on what is a tag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace tw {
namespace {

TEST(RichText, VisibleCharactersLeaveTagsOutAndShowWhatIsNoTag) {
    struct Case {
        const char* text;
        size_t visible;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0},
             {"Hello", 5},
             {"<b>Hi</b> there", 8},
             {"<color=#ff8800>warm</color> <size=30>big</size>", 8},
             {"<color=red><i>nested</i></color>", 6},
             {"</b>stray", 9},              // closes nothing: shown as typed
             {"<wave>fun</wave>", 16},      // not a tag this text knows
             {"<color=#12>x</color>", 20},  // a malformed colour is shown, and so is the lone closing tag
             {"caf\xC3\xA9 \xF0\x9F\x99\x82", 6},  // UTF-8: one each, however many bytes
             {"two\r\nlines", 9},           // the carriage return is not shown
         })
        EXPECT_EQ(RichText::VisibleLength(c.text), c.visible) << c.text;
    EXPECT_EQ(RichText::VisibleLength("<b>Hi</b>", false), 9u) << "without rich text every character shows";
}

TEST(RichText, ATypedPrefixNeverSplitsATagOrACharacter) {
    const std::string text = "Good <color=#ff8800>morning</color>, <b>caf\xC3\xA9</b>!";
    std::vector<std::string> typed;
    // "Good " ends at 5, "morning" at 12, the comma and blank at 14, the accented word at 18 and
    // "!" at 19. The loop runs to 20, one past the end, where the whole text must come back.
    for (size_t n = 0; n <= RichText::VisibleLength(text) + 1; ++n) typed.push_back(text.substr(0, RichText::PrefixLength(text, n)));
    EXPECT_EQ(typed[0], "");
    EXPECT_EQ(typed[5], "Good <color=#ff8800>") << "a tag comes with the letters it holds, never in part";
    EXPECT_EQ(typed[6], "Good <color=#ff8800>m");
    EXPECT_EQ(typed[12], "Good <color=#ff8800>morning</color>") << "and closes as soon as its last letter shows";
    EXPECT_EQ(typed[17], "Good <color=#ff8800>morning</color>, <b>caf");
    EXPECT_EQ(typed[18], "Good <color=#ff8800>morning</color>, <b>caf\xC3\xA9</b>");
    EXPECT_EQ(typed[19], text);
    EXPECT_EQ(typed[20], text);
    // A prefix such as the one for 6 has an opening tag without its closing one; the tag must
    // still count as hidden, or the length would exceed n.
    for (size_t n = 1; n < typed.size(); ++n) {
        EXPECT_EQ(RichText::VisibleLength(typed[n]), std::min(n, RichText::VisibleLength(text))) << typed[n];
        EXPECT_GE(typed[n].size(), typed[n - 1].size()) << "each step adds to the last";
    }
    EXPECT_EQ(RichText::PrefixLength("<b>", 0), 3u) << "a text of tags alone is all there at once";
}

}  // namespace
}  // namespace tw
