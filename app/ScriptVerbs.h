#pragma once
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class ScriptRunner;

/// The automation script's language as two tables: the verbs a line may start
/// with, and the checks `expect` and `until` evaluate. Each entry is one form
/// with the usage that error messages and docs/automation.md show, so what the
/// driver accepts, what it says when misused and what the page lists are one list.
class ScriptVerbs {
public:
    using Words = std::vector<std::string>;

    /// A command that cannot be carried out; the driver prints "ERROR line N: <what>".
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr size_t kAnyCount = std::numeric_limits<size_t>::max();

    /// One form of a verb or a check.
    struct Form {
        std::string_view name;   ///< "click", or "key down" where the second word picks the form
        std::string_view usage;  ///< "click PATH"
        size_t minArgs = 0;      ///< words after the name
        size_t maxArgs = 0;      ///< kAnyCount: no limit
    };

    struct Verb : Form {
        /// Carries out the command; `words` start with the verb. Throws Error.
        void (*run)(ScriptRunner& runner, const Words& words) = nullptr;
        /// A player's verb: what a player does at the screen (taps, drags, keys,
        /// sticks, walking) or waits and looks for. The autoplay's level scripts
        /// may use only these; the others reach into the game (store, scene, set, call...).
        bool player = false;
    };

    struct Check : Form {
        /// True when the check holds; `words` start with the check's name and
        /// `got` says what was seen. Throws Error when it cannot be evaluated.
        bool (*holds)(ScriptRunner& runner, const Words& words, std::string& got) = nullptr;
    };

    [[nodiscard]] static const std::vector<Verb>& Verbs();
    [[nodiscard]] static const std::vector<Check>& Checks();

    /// Runs the command `words` (verb first). Throws Error with "unknown verb" or
    /// "usage: ..." when no form fits, or with the handler's reason.
    static void Run(ScriptRunner& runner, const Words& words);
    /// Empty when the command `words` (verb first) is a player's verb; else why
    /// not: an unknown verb, or one that reaches into the game.
    [[nodiscard]] static std::string NotAPlayersVerb(const Words& words);
    /// Evaluates the check `words` (name first), as Run does for commands.
    static bool Holds(ScriptRunner& runner, const Words& words, std::string& got);
};

}  // namespace app
