#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   platform::Routine Blink(float period) {          // parameters by value: a reference outlives nothing
//       for (;;) { co_await platform::WaitForSeconds(period); ... }
//   }
//   StartRoutine(Blink(0.5f));                         // runs to its first wait at once
//
// Waits: WaitForSeconds (game time), NextFrame, WaitForEndOfFrame, WaitForFixedUpdate (next
// physics step), WaitUntil / WaitWhile (checked once a frame), another routine (a RoutineHandle,
// or a Routine value, which is started as a child and stopped with its parent). Every wait but
// WaitForEndOfFrame and WaitForFixedUpdate resumes in a later frame than the one it was reached in
// (code run between two frames counts as the earlier one).
// Frames come from a pooled allocator, so a steady state allocates nothing.

#include "platform/core/RoutineHandle.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class RoutineScheduler;

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;  // of the slot, kept here so a routine queues itself from its own frame

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _h(std::exchange(other._h, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_h) _h.destroy();
            _h = std::exchange(other._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    explicit operator bool() const { return static_cast<bool>(_h); }

    /// Awaiting a routine starts it as a child of the awaiting one and waits until it ends, like a
    /// handle (no wait if the child ends without waiting).
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{std::exchange(_h, {})}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

/// Resumes in the routine phase of the first later frame whose game time is at least the time of the
/// frame the wait began in plus `seconds` (at least one frame, even for 0).
struct WaitForSeconds {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;  // inline: the hottest wait
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame (after rendering); reached at or after that point, at the
/// end of the next frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes after the next physics step (which may be in the same frame: a frame can run several).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the first routine phase where `condition` holds, checked once a frame from the next
/// frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the first routine phase where `condition` no longer holds, checked once a frame from
/// the next frame on.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaiting a handle waits until that routine ends (no wait if it already has). If it ends in the
/// frame the wait began, the waiter resumes in the routine phase of the next frame.
struct RoutineAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle h) { return RoutineAwaiter{h}; }

}  // namespace platform

// The scheduler's inline parts need the awaiters above; it includes this header first.
#include "platform/core/RoutineScheduler.h"
