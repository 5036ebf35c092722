#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace tw {
class Engine;
}

namespace app {

/// Plays an automation script against the running game: one command a line,
/// run in order; checks are counted, a failed command or check does not stop
/// the script. The verbs themselves are the table in ScriptVerbs; see
/// docs/automation.md.
class ScriptRunner {
public:
    struct Hooks {
        std::function<void()> stepFrame;                                     ///< run one frame
        std::function<bool(const std::string& file, std::string& error)> screenshot;  ///< may be empty
        /// Steers the player to the object at `path` within `timeout` seconds of game time;
        /// false with `error` when it cannot. May be empty.
        std::function<bool(const std::string& path, double timeout, std::string& error)> walkTo;
    };

    /// Plays against `engine`, which runs the game; `hooks` step its frames.
    ScriptRunner(tw::Engine& engine, Hooks hooks, std::ostream& out);
    ~ScriptRunner();

    /// Runs a script file; returns false if it could not be read.
    bool RunFile(const std::string& path);
    /// Runs script text (tests).
    void RunText(const std::string& text);

    [[nodiscard]] int passed() const { return passed_; }
    [[nodiscard]] int failed() const { return failed_; }
    [[nodiscard]] int errors() const { return errors_; }
    [[nodiscard]] bool quitRequested() const { return quit_; }

    /// The first FAIL or ERROR of the last RunFile or RunText: its line and
    /// what it said (the text after "FAIL line N: " or "ERROR line N: ").
    struct Failure {
        int line = 0;
        std::string what;
    };
    [[nodiscard]] const std::optional<Failure>& failure() const { return failure_; }
    /// Whether a run stops at its first FAIL or ERROR (the autoplay does: a level
    /// that missed a step cannot go on). Off by default: a script runs to its end.
    void SetStopOnFailure(bool stop) { stopOnFailure_ = stop; }
    /// "script: N passed, M failed"
    [[nodiscard]] std::string Summary() const;
    /// 0 when every check passed and every command could be carried out.
    [[nodiscard]] int ExitCode() const { return failed_ == 0 && errors_ == 0 ? 0 : 1; }

    /// Splits a line into words: blanks separate, double quotes group, \" and \\ escape,
    /// # starts a comment outside quotes. Returns false with `error` on an open quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

    // What the verbs act through.

    /// The engine the script plays against.
    [[nodiscard]] tw::Engine& engine() const { return engine_; }
    /// Runs `n` frames, fewer when the game quits meanwhile.
    void Frames(long long n);
    /// Ends the script after the current command.
    void RequestQuit() { quit_ = true; }
    [[nodiscard]] const Hooks& hooks() const { return hooks_; }
    /// Where `print` writes.
    [[nodiscard]] std::ostream& out() { return out_; }
    /// Counts a check that held.
    void Pass() { ++passed_; }
    /// Counts a check that did not hold and prints "FAIL line N: what".
    void Fail(const std::string& what);
    /// The log lines written since the script began or the last `log clear`.
    [[nodiscard]] const std::vector<tw::LogEntry>& logSeen() const { return seen_; }
    void ClearLog() { seen_.clear(); }

private:
    void RunLine(const std::string& line);
    void Error(const std::string& message);

    tw::Engine& engine_;
    Hooks hooks_;
    std::ostream& out_;
    int line_ = 0;
    int passed_ = 0, failed_ = 0, errors_ = 0;
    bool quit_ = false;
    bool stopOnFailure_ = false;
    std::optional<Failure> failure_;
    std::vector<tw::LogEntry> seen_;
    int sink_ = 0;
};

}  // namespace app
