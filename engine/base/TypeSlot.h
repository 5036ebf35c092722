#pragma once
#include <atomic>
#include <cstddef>

namespace tw {

namespace detail {
inline std::atomic<size_t> gNextTypeSlot{0};
}

/// A small dense number for the type T, the same for the whole run: the index
/// of T's entry in per-engine tables (systems, scene-wide instances), so that
/// finding one is an array access rather than a search. Numbers are handed out
/// in the order types are first asked about.
template <class T>
[[nodiscard]] size_t TypeSlot() {
    static const size_t slot = detail::gNextTypeSlot.fetch_add(1);
    return slot;
}

}  // namespace tw
