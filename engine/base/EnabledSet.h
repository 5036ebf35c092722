#pragma once
#include <cstddef>
#include <vector>

namespace tw {

/// Where one member sits in an EnabledSet. The member keeps it (one per set it
/// can join); only the set writes it.
struct EnabledSlot {
    int index = -1;      ///< position in the set, or the one it last left; -1: never in it
    unsigned epoch = 0;  ///< the set's compaction count when it left that position
};

/// The enabled members of one kind (components a system runs each frame), in
/// the order they were enabled. Removing leaves a gap, so a pass walking the
/// set by index never skips or repeats a member while members come and go;
/// `Compact` closes the gaps at a safe point (after the passes of a frame).
///
/// The slot-reuse rule: a member removed and added again before the next
/// compaction goes back into its own slot, so it keeps its place in the order
/// and a pass already past it does not reach it twice. Added otherwise, it
/// joins the end (and a pass in progress, which stops at the size it began
/// with, does not reach it).
///
/// Walk it by index: `for (size_t i = 0, n = set.size(); i < n; ++i) if (T* t = set[i]) ...`.
template <class T>
class EnabledSet {
public:
    /// Adds `member` (which keeps `slot` for this set). Adding a member that is already in the set does
    /// nothing.
    void Add(T* member, EnabledSlot& slot) {
        const int i = slot.index;
        if (i >= 0 && static_cast<size_t>(i) < members_.size()) {
            if (members_[i] == member) return;
            if (slot.epoch == epoch_ && !members_[i]) {
                members_[i] = member;
                slots_[i] = &slot;
                return;
            }
        }
        slot.index = static_cast<int>(members_.size());
        members_.push_back(member);
        slots_.push_back(&slot);
    }

    /// Removes `member`, leaving a gap that only it may fill before the next compaction.
    void Remove(T* member, EnabledSlot& slot) {
        const int i = slot.index;
        if (i < 0 || static_cast<size_t>(i) >= members_.size() || members_[i] != member) return;
        members_[i] = nullptr;
        slots_[i] = nullptr;
        slot.epoch = epoch_;
        hasGaps_ = true;
    }

    /// True when `member` (with its `slot`) is in the set.
    [[nodiscard]] bool Contains(const T* member, const EnabledSlot& slot) const {
        const int i = slot.index;
        return i >= 0 && static_cast<size_t>(i) < members_.size() && members_[i] == member;
    }

    /// Positions, gaps included.
    [[nodiscard]] size_t size() const { return members_.size(); }
    /// The member at position `i`, or null for a gap.
    [[nodiscard]] T* operator[](size_t i) const { return members_[i]; }

    /// Closes the gaps, keeping the order. Only between passes.
    void Compact() {
        if (!hasGaps_) return;
        hasGaps_ = false;
        ++epoch_;
        size_t w = 0;
        for (size_t r = 0; r < members_.size(); ++r) {
            if (!members_[r]) continue;
            slots_[r]->index = static_cast<int>(w);
            members_[w] = members_[r];
            slots_[w++] = slots_[r];
        }
        members_.resize(w);
        slots_.resize(w);
    }

private:
    // Apart, so that a pass walks a dense list of members.
    std::vector<T*> members_;
    std::vector<EnabledSlot*> slots_;
    unsigned epoch_ = 0;
    bool hasGaps_ = false;
};

}  // namespace tw
