/*
 * Reports a failed assertion on stderr and ends the process through abort, which runs no
 * destructors or exit handlers.
 */
#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace tw::detail {

void AssertFailed(const char* expression, const std::string& message, const char* file, int line) {
    std::fprintf(stderr, "programming error: %s\n  (%s failed at %s:%d)\n", message.c_str(), expression, file,
                 line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tw::detail
