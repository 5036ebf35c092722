#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/ObjectId.h"
#include "engine/routine/Routine.h"

namespace tw {

/// Identifies one started routine; zero means none.
struct RoutineHandle {
    uint32_t id = 0;
    [[nodiscard]] bool IsNone() const { return id == 0; }
};

/// Owns the suspended routines and resumes them when their waits are over.
/// The engine sets the clock each frame and calls Tick after the Update pass.
/// A routine may start or stop routines (itself included) while it runs:
/// stopping a running routine takes effect when it next suspends.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait; a routine that never waits
    /// finishes inside this call (and the handle returned is none).
    RoutineHandle Start(Routine routine, ObjectId owner);
    void Stop(RoutineHandle handle);
    /// Ends every routine started for `owner`.
    void StopOwner(ObjectId owner);
    void StopAll();

    void SetClock(double gameTime, double realTime, unsigned long long frame);
    /// Resumes every routine whose wait is over. Routines started during the
    /// tick wait at least until the next one.
    void Tick();

    [[nodiscard]] size_t Count() const;
    [[nodiscard]] size_t CountFor(ObjectId owner) const;
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;

private:
    struct Entry {
        Routine::Handle handle;
        ObjectId owner;
        uint32_t id = 0;
        bool running = false;
        bool stopped = false;
    };

    // Resumes entry i once; returns false when it is finished (and destroyed).
    bool Resume(size_t i);
    void FixWait(Entry& e);
    bool IsDue(const Entry& e) const;
    void Kill(Entry& e);
    void Compact();

    std::vector<Entry> entries_;
    uint32_t nextId_ = 1;
    int tickDepth_ = 0;
    bool needsCompact_ = false;
    double gameTime_ = 0, realTime_ = 0;
    unsigned long long frame_ = 0;
};

}  // namespace tw
