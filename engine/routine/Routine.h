#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { NextFrame, Scaled, Realtime, Unscaled };

struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;
};

/// A cooperative routine: a C++20 coroutine that the scene resumes once per frame, after
/// Update, when its wait is over. Started with Behaviour::startRoutine, which takes ownership.
///
///     Routine Door::open() { co_await Wait{0.5}; ... }
class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitRequest request;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

namespace detail {
struct WaitAwaitable {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().request = request; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled game time (never ends while the time scale is 0).
struct Wait : detail::WaitAwaitable {
    explicit Wait(double seconds) : WaitAwaitable{{WaitKind::Scaled, seconds}} {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitRealtime : detail::WaitAwaitable {
    explicit WaitRealtime(double seconds) : WaitAwaitable{{WaitKind::Realtime, seconds}} {}
};

/// Waits `seconds` of unscaled game time: steps of 1/60 s whatever the time scale, so that
/// it ends on the same step in a window as in a headless run (or a replay of it).
struct WaitUnscaled : detail::WaitAwaitable {
    explicit WaitUnscaled(double seconds) : WaitAwaitable{{WaitKind::Unscaled, seconds}} {}
};

/// Waits until the next frame.
struct NextFrame : detail::WaitAwaitable {
    NextFrame() : WaitAwaitable{{WaitKind::NextFrame, 0.0}} {}
};

/// Names a started routine. Empty when nothing was started; stopping an empty or finished
/// handle does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    explicit operator bool() const { return id_ != 0; }
    std::uint64_t id() const { return id_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t id_ = 0;
};

}  // namespace engine
