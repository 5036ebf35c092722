#pragma once
// Routines: C++20 coroutines that a component starts and the engine resumes
// once per frame, after the frame's Update pass, when their wait is over.
//
//   Routine Fade(float target) {
//       while (!Approximately(alpha, target)) { Step(); co_await NextFrame(); }
//   }
//   StartRoutine(Fade(1));
//
// Write routines as member functions or free functions taking their inputs by
// value: a lambda's captures live in the lambda object, not in the coroutine frame.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tw {

/// How close a clock must come to a deadline for the wait to count as over.
/// Frame times are floats, so N frames of d seconds add up to N * d only to
/// within about 1e-7 of the total; a delay is over once it has passed to within
/// a millionth of itself (at least a microsecond), far below a frame. Routine
/// waits and delayed destruction both use it.
[[nodiscard]] inline double DeadlineTolerance(double delay) {
    return 1e-6 * (delay > 1.0 ? delay : 1.0);
}

enum class WaitKind : unsigned char {
    NextFrame,  ///< resume at the next frame
    Seconds,    ///< game time (follows the time scale)
    Realtime,   ///< real time (ignores the time scale)
    Until,      ///< a condition checked once per frame
};

/// What a suspended routine waits for. Written by the awaitables, read by the scheduler.
struct WaitState {
    WaitKind kind = WaitKind::NextFrame;
    bool fresh = false;           ///< set by the awaitable; the scheduler then fixes the deadline
    double amount = 0;            ///< seconds, as given to the awaitable
    double deadline = 0;          ///< clock value at which the wait is over
    unsigned long long frame = 0; ///< frame in which the routine suspended (never resumed in that frame)
    std::function<bool()> condition;
};

/// The coroutine type of routines. Returned by a routine function, handed to
/// `Component::StartRoutine`, which takes ownership.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        WaitState& w = h.promise().wait;
        w.kind = kind;
        w.amount = amount;
        w.fresh = true;
        w.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resume at the next frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
/// Resume once `seconds` of game time have passed; Wait(0) still yields one frame.
inline detail::WaitAwaiter Wait(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
/// Resume once `seconds` of real time have passed (ignores the time scale).
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
/// Resume at the first frame (after this one) in which `condition` returns true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

}  // namespace tw
