#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

/// Runs a command line through the shell, as a user types it, and captures
/// what it prints on both streams.
class Shell {
public:
    struct Result {
        int exitCode = -1;  ///< -1 when it did not exit normally
        std::string output;
    };

    static Result Run(const std::string& command) {
        Result r;
        FILE* p = popen((command + " 2>&1").c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
};

}  // namespace testsupport
