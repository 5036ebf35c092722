// The automation script's verbs and checks: the table, the page that documents
// it, and the errors a misused form prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "app/ScriptVerbs.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"

using namespace tw;
using app::ScriptRunner;
using app::ScriptVerbs;

namespace {

// The first code span of every table row in the section "## TITLE" of docs/automation.md.
std::vector<std::string> PageUsages(const std::string& title) {
    // A page that can't be opened gives an empty list, which ExpectSameUsages reports as a missing
    // table.
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/docs/automation.md");
    std::vector<std::string> out;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Each "## " heading opens or closes the section. A "### " heading does not match, so it
        // leaves the section as it is.
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## " + title;
        } else if (inSection && line.rfind("| `", 0) == 0) {
            // The usage starts at index 3, after the bar, the space and the backtick: "| `click
            // PATH` |" gives "click PATH". Header and separator rows lack the backtick, and a span
            // that is never closed is skipped.
            size_t end = line.find('`', 3);
            if (end != std::string::npos) out.push_back(line.substr(3, end - 3));
        }
    }
    return out;
}

template <class T>
std::vector<std::string> TableUsages(const std::vector<T>& table) {
    std::vector<std::string> out;
    for (const T& f : table) out.emplace_back(f.usage);
    return out;
}

// Compares in both directions: the first loop finds forms the page lacks or repeats, the second
// finds rows the table does not have. An empty page ends only this call, so the caller goes on to
// its next section.
void ExpectSameUsages(const std::vector<std::string>& page, const std::vector<std::string>& table,
                      const std::string& section) {
    ASSERT_FALSE(page.empty()) << "docs/automation.md has no table under \"## " << section << "\"";
    for (const std::string& u : table)
        if (std::count(page.begin(), page.end(), u) != 1)
            ADD_FAILURE() << "`" << u << "` is in the table but not once in docs/automation.md, " << section;
    for (const std::string& u : page)
        if (std::find(table.begin(), table.end(), u) == table.end())
            ADD_FAILURE() << "`" << u << "` is in docs/automation.md, " << section
                          << ", but not in the table";
}

TEST(ScriptVerbs, TheAutomationPageListsEveryFormOfTheTableAndNoOther) {
    ExpectSameUsages(PageUsages("Verbs"), TableUsages(ScriptVerbs::Verbs()), "Verbs");
    ExpectSameUsages(PageUsages("Checks"), TableUsages(ScriptVerbs::Checks()), "Checks");
}

// A form's usage starts with its name, and its word counts are what the usage
// shows: each word one, a [bracketed group] optional, CHECK one or more words.
template <class T>
void ExpectCountsMatchUsage(const std::vector<T>& table) {
    for (const ScriptVerbs::Form& f : table) {
        SCOPED_TRACE(std::string(f.usage));
        std::vector<std::string> words, name;
        std::string error;
        ASSERT_TRUE(ScriptRunner::Tokenize(std::string(f.usage), words, error)) << error;
        ASSERT_TRUE(ScriptRunner::Tokenize(std::string(f.name), name, error)) << error;
        // Keeps std::equal below from reading past the end of words when the name is longer than
        // the usage.
        ASSERT_GE(words.size(), name.size());
        ASSERT_TRUE(std::equal(name.begin(), name.end(), words.begin())) << "the usage starts with the name";
        // For "walkto PATH [timeout SECONDS]" PATH is required and the two bracketed words are
        // optional, so minArgs is 1 and maxArgs is 3. Counting starts after the name, which can be
        // two words, as in "key down".
        size_t required = 0, optional = 0;
        bool inGroup = false, open = false;
        for (size_t i = name.size(); i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w.front() == '[') inGroup = true;
            (inGroup ? optional : required) += 1;
            // CHECK counts as one required word but lifts the upper limit: "expect CHECK" has
            // minArgs 1 and maxArgs kAnyCount.
            if (w == "CHECK") open = true;
            // The group closes only after its last word has been counted, so "SECONDS]" is still
            // optional.
            if (w.back() == ']') inGroup = false;
        }
        EXPECT_EQ(f.minArgs, required);
        EXPECT_EQ(f.maxArgs, open ? ScriptVerbs::kAnyCount : required + optional);
    }
}

TEST(ScriptVerbs, EveryFormTakesTheWordsItsUsageShows) {
    ExpectCountsMatchUsage(ScriptVerbs::Verbs());
    ExpectCountsMatchUsage(ScriptVerbs::Checks());
}

// Each line is wrong in its words alone, so the error has to come before anything acts: both hooks
// fail the test if they are reached.
TEST(ScriptVerbs, AMisusedVerbOrCheckIsAnErrorThatShowsItsUsage) {
    struct Case {
        const char* line;
        const char* error;
    };
    // When the words pick out one form, only its usage is shown, as for "key down". When they fit
    // none, as with "key sideways W", the usages of all forms sharing the first word are joined. A
    // misused check shows the check's usage, not that of expect or until.
    const Case cases[] = {
        {"click", "usage: click PATH"},
        {"drag /A", "usage: drag PATH TO_PATH"},
        {"key down", "usage: key down NAME"},
        {"key sideways W", "usage: key down NAME, key up NAME or key tap NAME"},
        {"key", "usage: key down NAME, key up NAME or key tap NAME"},
        {"print",
         "usage: print store KEY, print active PATH, print text PATH, "
         "print field PATH Component.Field or print scene"},
        {"walkto /A 5", "usage: walkto PATH [timeout SECONDS]"},
        {"quit now", "usage: quit"},
        {"jump", "unknown verb \"jump\""},
        {"expect", "usage: expect CHECK"},
        {"expect store K", "usage: store KEY OP INT or store KEY absent"},
        {"expect store K 5", "usage: store KEY OP INT or store KEY absent"},
        {"until text /A ~ \"x\"", "usage: text PATH ==/!= \"TEXT\""},
        {"expect visible /A", "unknown check \"visible\""},
        {"say \"hello", "a quote is not closed"},
    };
    Engine engine;
    engine.AddSystem<tw::Application>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ostringstream out;
        ScriptRunner::Hooks hooks;
        hooks.stepFrame = [] { ADD_FAILURE() << "no frame runs for a misused command"; };
        hooks.walkTo = [](const std::string&, double, std::string&) {
            ADD_FAILURE() << "a misused walkto does not walk";
            return true;
        };
        // A new runner for each case starts the error count at zero, so errors() is 1 each time.
        ScriptRunner runner(engine, hooks, out);
        runner.RunText(c.line);
        EXPECT_EQ(out.str(), std::string("ERROR line 1: ") + c.error + "\n");
        EXPECT_EQ(runner.errors(), 1);
        EXPECT_EQ(runner.ExitCode(), 1);
    }
}

}  // namespace

namespace {

// The first word of every player's form of the table, once each, in table order.
std::vector<std::string> PlayerVerbNames() {
    std::vector<std::string> out;
    for (const ScriptVerbs::Verb& v : ScriptVerbs::Verbs()) {
        // A name without a space gives npos, and substr then takes the whole name. "key down" and
        // "key up" both give "key", which is kept once.
        std::string first(v.name.substr(0, v.name.find(' ')));
        if (v.player && std::find(out.begin(), out.end(), first) == out.end()) out.push_back(first);
    }
    return out;
}

}  // namespace

TEST(ScriptVerbs, TheAutoplayPageListsThePlayersVerbsOfTheTable) {
    std::vector<std::string> page = PageUsages("Autoplay");
    std::vector<std::string> table = PlayerVerbNames();
    // Sorting makes the order of the page's rows irrelevant, while a verb listed twice there still
    // makes the lists differ.
    std::sort(page.begin(), page.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(page, table);
}

// The verdict depends on the form, not just the first word: "expect store" only looks at a value
// and is allowed, while "store set" changes it and is refused.
TEST(ScriptVerbs, APlayersVerbIsWhatAPlayerDoesOrWaitsForAndNothingThatReachesIntoTheGame) {
    struct Case {
        std::string line;
        std::string why;  // empty: a player's verb
    } cases[] = {
        {"click /UI/PlayButton", ""},
        {"key tap Escape", ""},
        {"key", ""},  // misused, but a player's: running it says how to use it
        {"touch begin 0 10 10", ""},
        {"walkto /Zone timeout 5", ""},
        {"until active /UI/HUD timeout 2", ""},
        {"expect store Cash == 5", ""},
        {"store set Cash 5", "\"store set\" is not a player's verb"},
        {"scene GamePlay", "\"scene\" is not a player's verb"},
        {"set /A Transform.position [0,0,0]", "\"set\" is not a player's verb"},
        {"call /A Activity.ActivityComplete", "\"call\" is not a player's verb"},
        {"platform android", "\"platform\" is not a player's verb"},
        {"print scene", "\"print scene\" is not a player's verb"},
        {"jump", "unknown verb \"jump\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(ScriptRunner::Tokenize(c.line, words, error));
        const std::string why = ScriptVerbs::NotAPlayersVerb(words);
        if (c.why.empty()) {
            EXPECT_EQ(why, "") << c.line;
        } else {
            // Only the start of the message is compared, since a refusal goes on to list the verbs
            // that may be used.
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.line << ": " << why;
        }
    }
    // Checks that list by its beginning, in order; the closing comma shows that more verbs follow
    // drag.
    EXPECT_NE(ScriptVerbs::NotAPlayersVerb({"store", "clear"}).find("uses only frames, wait, until, expect, click, drag, "), std::string::npos);
}
