#pragma once
#include <string>

#include "app/Options.h"

namespace app {

/// Checks what the command line names before the game starts: a --settings
/// file that would not load, a --script that cannot be read (or has a line
/// longer than a script line may be), a --data folder that cannot hold the
/// store. Each is an error of the command line, said in one line, rather than
/// a game that runs on without what was asked for. Nothing is created or
/// changed by the check.
class LaunchCheck {
public:
    /// Longest script line accepted, in bytes.
    static constexpr size_t kMaxScriptLine = 64 * 1024;
    /// Largest script file accepted, in bytes.
    static constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;

    /// Empty when everything named can be used; else the first fault, as
    /// "--option VALUE: reason".
    [[nodiscard]] static std::string Run(const Options& options);

    /// Why `dir` cannot hold the store (empty when it can): not a folder, a
    /// folder the game may not write, a store file that is a folder or read-only.
    /// A folder that does not exist yet is fine when it can be created.
    [[nodiscard]] static std::string DataDirFault(const std::string& dir);
    /// Why the script at `path` cannot be played (empty when it can).
    [[nodiscard]] static std::string ScriptFault(const std::string& path);
};

}  // namespace app
