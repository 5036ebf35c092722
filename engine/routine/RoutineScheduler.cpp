/*
 * Keeps started coroutines in one vector and moves them on from wait to wait. Start and Tick both
 * go through Resume, after which FixWait turns a new wait into a deadline that IsDue tests on
 * later ticks. Ending a routine only empties its entry; Compact removes empty entries once
 * tickDepth_ is back at zero, so indexes stay valid while routines run. SetClock has to bring a
 * higher frame number before Tick, or nothing that suspended in the current frame can resume.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Object.h"

namespace tw {
namespace {
// Deadlines are compared with DeadlineTolerance, so that 30 frames of 1/60 s
// satisfy Wait(0.5) and 500 frames of 0.02 s satisfy Wait(10).

void ReportException(ObjectId ownerId, const std::exception_ptr& error) {
    // This text stays for thrown values that do not derive from std::exception.
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Object* owner = Object::Find(ownerId);
    Log::Error("Exception in a routine of " + (owner ? owner->DebugName() : std::string("a destroyed object")) +
                   ": " + what,
               owner);
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
    // Takes the coroutine out of `routine`, whose destructor would otherwise destroy it when Start
    // returns.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    entries_.push_back({h, owner, nextId_++, false, false});
    // Zero means no routine, so a counter that wraps after 4294967295 goes on at 1.
    if (nextId_ == 0) nextId_ = 1;
    size_t index = entries_.size() - 1;
    uint32_t id = entries_[index].id;
    // Run the body up to its first wait, as part of the caller's call.
    ++tickDepth_;
    // With the depth raised, a Start or Stop made by the body cannot compact the vector and shift
    // `index`.
    bool alive = Resume(index);
    --tickDepth_;
    if (tickDepth_ == 0 && needsCompact_) Compact();
    return alive ? RoutineHandle{id} : RoutineHandle{};
}

bool RoutineScheduler::Resume(size_t i) {
    entries_[i].running = true;
    // The handle is copied because the routine may start others, and the growing vector would move
    // the entry.
    Routine::Handle h = entries_[i].handle;
    h.resume();
    // The vector may have grown while the routine ran; re-fetch.
    Entry& e = entries_[i];
    e.running = false;
    // The promise catches what the body throws, so resume() returns normally and the error is
    // found here. It lives in the coroutine frame and must be reported before Kill destroys that
    // frame.
    if (h.promise().error) {
        ReportException(e.owner, h.promise().error);
        Kill(e);
        return false;
    }
    if (h.done() || e.stopped) {
        Kill(e);
        return false;
    }
    FixWait(e);
    return true;
}

// Turns a relative wait into an absolute one: Wait(0.5) at game time 2.0 gets the deadline 2.5.
// Clearing `fresh` keeps a deadline from being pushed back later.
void RoutineScheduler::FixWait(Entry& e) {
    WaitState& w = e.handle.promise().wait;
    if (!w.fresh) return;
    w.fresh = false;
    w.frame = frame_;
    if (w.kind == WaitKind::Seconds) w.deadline = gameTime_ + w.amount;
    if (w.kind == WaitKind::Realtime) w.deadline = realTime_ + w.amount;
}

bool RoutineScheduler::IsDue(const Entry& e) const {
    const WaitState& w = e.handle.promise().wait;
    // A routine that suspends in frame 7 resumes in frame 8 at the earliest, even after Wait(0).
    if (w.frame >= frame_) return false;  // never in the frame it suspended
    switch (w.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds:
            // For the deadline 2.5 of a Wait(0.5) the tolerance is 1e-6, so a clock of 2.499999 is
            // enough.
            return gameTime_ + DeadlineTolerance(w.amount) >= w.deadline;
        case WaitKind::Realtime:
            return realTime_ + DeadlineTolerance(w.amount) >= w.deadline;
        // An empty condition counts as met, since calling an empty std::function would throw.
        case WaitKind::Until: return !w.condition || w.condition();
    }
    return true;
}

// Must not be used on a running routine: only a suspended coroutine may be destroyed. Destroying
// it also runs the destructors of its locals.
void RoutineScheduler::Kill(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.stopped = true;
    needsCompact_ = true;
}

void RoutineScheduler::Tick() {
    ++tickDepth_;
    // Fixed before the loop, so routines added during the tick are not visited in it.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped || !entries_[i].handle) continue;
        // A WaitUntil condition is the routine's own code: it may stop routines (its
        // own included) or throw, so it runs under the same guard as a resume.
        entries_[i].running = true;
        bool due = false;
        std::exception_ptr error;
        try {
            due = IsDue(entries_[i]);
        } catch (...) {
            error = std::current_exception();
        }
        // Fetched only now, because the condition may have started routines and moved the vector's
        // storage.
        Entry& e = entries_[i];
        e.running = false;
        if (error) ReportException(e.owner, error);
        // A condition that throws ends its routine; it is not tried again next frame.
        if (error || e.stopped) {
            Kill(e);
        } else if (due) {
            Resume(i);
        }
    }
    --tickDepth_;
    if (tickDepth_ == 0 && needsCompact_) Compact();
}

// Call only at depth zero. The remaining entries keep their order, and so the order in which Tick
// resumes them.
void RoutineScheduler::Compact() {
    needsCompact_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle.IsNone()) return;
    for (Entry& e : entries_) {
        if (e.id != handle.id || !e.handle) continue;
        if (e.running) {
            e.stopped = true;  // destroyed when it suspends
        } else {
            Kill(e);
        }
    }
    if (tickDepth_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::StopOwner(ObjectId owner) {
    for (Entry& e : entries_) {
        if (e.owner != owner || !e.handle || e.stopped) continue;
        if (e.running) {
            // Covers a routine that stops its own owner: its frame is still executing, so Resume
            // or Tick destroys it afterwards.
            e.stopped = true;
        } else {
            Kill(e);
        }
    }
    if (tickDepth_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::StopAll() {
    for (Entry& e : entries_) {
        if (!e.handle) continue;
        if (e.running) {
            e.stopped = true;
        } else {
            Kill(e);
        }
    }
    if (tickDepth_ == 0) Compact();
}

// Stored deadlines are absolute, so both clocks must run on from their earlier values.
void RoutineScheduler::SetClock(double gameTime, double realTime, unsigned long long frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.stopped; }));
}

size_t RoutineScheduler::CountFor(ObjectId owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.handle && !e.stopped && e.owner == owner;
    }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id && e.handle && !e.stopped; });
}

}  // namespace tw
