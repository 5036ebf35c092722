/*
 * Looks at what the command line names and turns the first thing that cannot be used into a
 * one-line message; an empty string means no fault. Run takes the settings, the script and the
 * data folder in that order and puts the option's name before the reason. The path checks ask the
 * file system for a type first and for access after it, so the message can say what is wrong. A
 * data folder that does not exist yet is judged by the nearest existing folder above it.
 */
#include "app/LaunchCheck.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/services/Settings.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// The store's file name inside the data folder (engine/store/Store).
constexpr const char* kStoreFile = "store.db";

// What the file system says of `p`: its type, or the reason it cannot say.
// A missing file is not a reason: its type is not_found.
fs::file_type TypeOf(const fs::path& p, std::string& why) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    // status can set ec for a missing path too, hence the test of the type. On success why is left
    // as it was, so callers must pass it in empty.
    if (ec && st.type() != fs::file_type::not_found) why = ec.message();
    return st.type();
}

// Empty when the calling user may do `mode` on `p`; else the system's reason.
std::string Access(const fs::path& p, int mode) {
    if (::access(p.c_str(), mode) == 0) return {};
    // errno is read straight after the failed call, before another call can change it.
    return std::strerror(errno);
}

}  // namespace

std::string LaunchCheck::DataDirFault(const std::string& dir) {
    const fs::path path(dir);
    std::string why;
    const fs::file_type type = TypeOf(path, why);
    if (!why.empty()) return "cannot look at it: " + why;
    if (type == fs::file_type::not_found) {
        // It will be created: the nearest folder that exists must take it.
        fs::path parent = fs::absolute(path).lexically_normal().parent_path();
        // Climbs until something exists: for /home/u/a/b where only /home/u is there, /home/u/a is
        // passed over and the climb stops at /home/u. The root is its own parent, which ends the
        // climb when nothing was found.
        for (;;) {
            const fs::file_type t = TypeOf(parent, why);
            if (!why.empty()) return "cannot look at " + parent.string() + ": " + why;
            if (t != fs::file_type::not_found) break;
            if (parent == parent.parent_path()) return "no folder above it exists";
            parent = parent.parent_path();
        }
        if (!fs::is_directory(parent)) return parent.string() + " is not a folder, so no folder can be made in it";
        // Making an entry in a folder takes both write and search permission, so both are asked
        // for.
        if (std::string denied = Access(parent, W_OK | X_OK); !denied.empty())
            return "it cannot be created in " + parent.string() + " (" + denied + ")";
        return {};
    }
    if (type != fs::file_type::directory) return "not a folder";
    if (std::string denied = Access(path, W_OK | X_OK); !denied.empty())
        return "the folder cannot be written (" + denied + "), so progress could not be saved";
    const fs::path store = path / kStoreFile;
    const fs::file_type storeType = TypeOf(store, why);
    if (!why.empty()) return "cannot look at " + store.string() + ": " + why;
    // No store yet is no fault: the folder has just passed its own write test.
    if (storeType == fs::file_type::not_found) return {};
    if (storeType == fs::file_type::directory) return store.string() + " is a folder, not a store file";
    if (storeType != fs::file_type::regular) return store.string() + " is not a regular file";
    if (std::string denied = Access(store, R_OK | W_OK); !denied.empty())
        return store.string() + " cannot be written (" + denied + "), so progress could not be saved";
    return {};
}

std::string LaunchCheck::ScriptFault(const std::string& path) {
    std::string why;
    const fs::file_type type = TypeOf(path, why);
    if (!why.empty()) return "cannot look at it: " + why;
    if (type == fs::file_type::not_found) return "there is no such file";
    // Tested before opening, because on Linux a folder can be opened for reading and fails only at
    // the first read.
    if (type == fs::file_type::directory) return "a folder, not a script";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string("cannot be read: ") + std::strerror(errno);
    // One pass over the text: its size and its longest line.
    size_t total = 0, line = 1, lineLength = 0;
    std::array<char, 1 << 16> chunk{};
    // The last read usually comes up short and fails, so gcount keeps its bytes in: 100,000 bytes
    // arrive as 65,536, then 34,464, and a third read of 0 ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        const size_t got = static_cast<size_t>(in.gcount());
        total += got;
        if (total > kMaxScriptBytes)
            return "longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB, more than a script can be";
        // lineLength carries over from chunk to chunk, so a line that crosses an edge is counted
        // whole. The newline is not counted: 65,536 bytes pass, one more does not.
        for (size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                ++line;
                lineLength = 0;
            } else if (++lineLength > kMaxScriptLine) {
                return "line " + std::to_string(line) + " is longer than " + std::to_string(kMaxScriptLine) +
                       " characters, more than a script line can be";
            }
        }
    }
    // Reaching the end sets eof and fail but not bad, so bad here means a real read error.
    if (in.bad()) return std::string("cannot be read: ") + std::strerror(errno);
    return {};
}

std::string LaunchCheck::Run(const Options& options) {
    if (!options.settingsFile.empty()) {
        std::vector<std::string> faults = tw::Settings::Check(options.settingsFile);
        if (!faults.empty()) return "--settings " + faults.front();
    }
    if (!options.script.empty())
        if (std::string why = ScriptFault(options.script); !why.empty())
            return "--script " + options.script + ": " + why;
    if (!options.dataDir.empty())
        if (std::string why = DataDirFault(options.dataDir); !why.empty())
            return "--data " + options.dataDir + ": " + why;
    return {};
}

}  // namespace app
