#pragma once
// Owns every running routine and resumes them at their points of the frame.

#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// The scheduler handles are checked against (the most recent one alive).
    static RoutineScheduler* Current();

    /// Runs the routine up to its first wait; the handle is stale at once if it ended there.
    RoutineHandle Start(Routine routine);
    /// Start in two steps, so an owner can record the handle before the routine first runs.
    RoutineHandle Prepare(Routine routine);
    void Run(RoutineHandle prepared);
    /// Ends the routine and destroys its frame (its child routine too). A routine that stops itself
    /// ends when it next waits.
    void Stop(RoutineHandle routine);
    bool IsRunning(RoutineHandle routine) const;
    std::size_t Count() const { return _live; }

    void ResumeFixedStep();
    /// Marks the start of a frame: the routines waiting for the next frame until now are resumed
    /// by this frame's ResumeFrame; those that start waiting later in the frame, by the next one.
    void BeginFrame();
    /// Routines waiting for the next frame (since before BeginFrame; every one when BeginFrame
    /// was not called), for seconds (`now` is game time), for a condition.
    void ResumeFrame(double now);
    void ResumeEndOfFrame();

    // Used by the awaiters.
    void WaitNextFrame(std::uint32_t slot) { _nextFrame.push_back(EntryOf(slot)); }
    void WaitSeconds(std::uint32_t slot, float seconds);
    void WaitEndOfFrame(std::uint32_t slot);
    void WaitFixedStep(std::uint32_t slot);
    void WaitCondition(std::uint32_t slot, const std::function<bool()>* condition, bool whileTrue);
    void WaitRoutine(std::uint32_t slot, RoutineHandle target);
    /// Starts `child` on behalf of the routine in `parentSlot`; false if it ended at once.
    bool StartChild(std::uint32_t parentSlot, Routine::Handle child);

private:
    struct Slot {
        Routine::Handle h;
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
        RoutineHandle child;
        const std::function<bool()>* condition = nullptr;
        bool whileTrue = false;
    };
    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct TimedEntry {
        std::uint32_t slot;
        std::uint32_t generation;
        double wake;
    };
    struct RoutineWait {
        RoutineHandle target;
        Entry waiter;
    };

    Entry EntryOf(std::uint32_t slot) const { return {slot, _slots[slot].generation}; }
    bool Valid(const Entry& e) const {
        return e.slot < _slots.size() && _slots[e.slot].live && _slots[e.slot].generation == e.generation;
    }
    std::uint32_t AllocateSlot(Routine::Handle h);
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void ResumeList(std::vector<Entry>& list);

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::vector<Entry> _nextFrame, _endOfFrame, _fixedStep, _conditions, _buffer;
    std::vector<Entry> _dueThisFrame;  // waiting for the next frame since before this one began
    bool _frameBegun = false;
    std::vector<TimedEntry> _timed;
    std::vector<RoutineWait> _routineWaits;
    std::size_t _live = 0;
    double _now = 0.0;
    RoutineScheduler* _previous = nullptr;
};

}  // namespace platform

inline void platform::NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitNextFrame(h.promise().slot);
}
