#pragma once
// Programmer errors. TW_ASSERT(condition, message) stops a debug build with a
// message that says what was done wrong ("StartRoutine called on a destroyed
// component"), the expression and where; release builds compile it away.
// Bad data (a scene file, a store file) is never asserted on: it is reported
// and the call returns (see Log).
#include <string>

namespace tw::detail {
/// Prints "programming error: MESSAGE" with the expression and the place to
/// stderr and aborts.
[[noreturn]] void AssertFailed(const char* expression, const std::string& message, const char* file,
                               int line);
}  // namespace tw::detail

#ifndef NDEBUG
#define TW_ASSERT(condition, message)   \
    ((condition) ? static_cast<void>(0) \
                 : ::tw::detail::AssertFailed(#condition, (message), __FILE__, __LINE__))
#else
#define TW_ASSERT(condition, message) static_cast<void>(0)
#endif
