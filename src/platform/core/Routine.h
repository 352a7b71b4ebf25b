#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

namespace zf {

class RoutineScheduler;
class Component;

using RoutineId = uint64_t;

/// What a suspended timed sequence waits for.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };
    Kind kind = Kind::None;
    double until = 0;      ///< clock time (game or real) at which the wait is over
    int64_t frame = 0;     ///< frame in which the wait began (NextFrame)
};

/// State shared by one started sequence and every sequence it awaits.
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    RoutineId id = 0;
    std::coroutine_handle<> leaf;   ///< innermost coroutine to resume
    RoutineWait wait;
    bool cancelled = false;
    bool running = false;
};

/// A timed sequence: a C++20 coroutine that co_awaits waitSeconds, waitRealSeconds, nextFrame,
/// waitEndOfFrame or another Routine. Start it with Component::startRoutine.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation && !(p.state && p.state->cancelled)) {
                    if (p.state) p.state->leaf = p.continuation;
                    return p.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle handle() const { return handle_; }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine runs it inside the caller's sequence.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        handle_.promise().state = caller.promise().state;
        handle_.promise().continuation = caller;
        if (handle_.promise().state) handle_.promise().state->leaf = handle_;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// Awaitable that suspends the sequence until a wait is over.
struct RoutineAwaiter {
    RoutineWait::Kind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

/// Waits seconds of game time (stands still while the time scale is 0).
inline RoutineAwaiter waitSeconds(double seconds) { return {RoutineWait::Kind::GameSeconds, seconds}; }
/// Waits seconds of real time (goes on while paused).
inline RoutineAwaiter waitRealSeconds(double seconds) { return {RoutineWait::Kind::RealSeconds, seconds}; }
/// Resumes in the next frame, after the frame steps.
inline RoutineAwaiter nextFrame() { return {RoutineWait::Kind::NextFrame, 0}; }
/// Resumes at the end of this frame, after rendering.
inline RoutineAwaiter waitEndOfFrame() { return {RoutineWait::Kind::EndOfFrame, 0}; }

} // namespace zf
