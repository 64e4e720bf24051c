#pragma once
// Owns every running routine and resumes them at their points of the frame.
//
// Frames: every wait but end-of-frame and physics-step waits resumes in a later frame than the one
// it was reached in. The scheduler sees a frame begin when Time begins one (World::Tick), and also
// at a routine phase that has no frame of its own (ResumeFrame called again without a tick), so
// code run between two frames counts as the earlier one. Next-frame waits reached in the current
// frame wait in one list, which becomes the due list when the next frame begins; timed, condition
// and routine waits carry the frame they were reached in.

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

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
    /// Started, not ended and not stopped.
    bool IsRunning(RoutineHandle routine) const {
        return routine.slot != 0 && routine.slot < _state.size() &&
               (_state[routine.slot] & ~kRunning) == routine.generation;
    }
    std::size_t Count() const { return _live; }
    /// Room for `routines` running at once, in the slot table and in every wait list, so that
    /// reaching that many allocates nothing. The table starts with room for kReserved and, when it
    /// outgrows its room, doubles it for the lists too.
    void Reserve(std::size_t routines);
    static constexpr std::size_t kReserved = 256;

    void ResumeFixedStep();
    /// Routines waiting for the next frame, for seconds (`now` is game time), for a condition.
    void ResumeFrame(double now);
    void ResumeEndOfFrame();

    // Used by the awaiters.
    void WaitNextFrame(Routine::Handle h) {
        SyncFrame();
        _nextFrame.push_back(EntryOf(h));
    }
    void WaitSeconds(Routine::Handle h, float seconds);
    void WaitEndOfFrame(Routine::Handle h) { _endOfFrame.push_back(EntryOf(h)); }
    void WaitFixedStep(Routine::Handle h) { _fixedStep.push_back(EntryOf(h)); }
    void WaitCondition(Routine::Handle h, const std::function<bool()>* condition, bool whileTrue);
    void WaitRoutine(Routine::Handle h, RoutineHandle target);
    /// Starts `child` on behalf of the routine `parent`; false if it ended at once.
    bool StartChild(Routine::Handle parent, Routine::Handle child);

private:
    // A slot's state word: its generation in the low bits, and three flags. A waiting routine's word
    // is its generation alone, so one compare tells whether a queued entry is still its routine's.
    // The routine being resumed is _current; only one with another resume nested in its own (it
    // started or woke a routine) carries kRunning meanwhile. A resume so writes nothing the routine
    // reads: a flag in the frame, set before the resume and cleared by the wait, chains a store and
    // a load through memory into every resume, at about a quarter of the cost of a bare one.
    static constexpr std::uint32_t kRunning = 1u << 31;   // resumed, with a resume nested in it
    static constexpr std::uint32_t kStopping = 1u << 30;  // stopped while running: ends at its next wait
    static constexpr std::uint32_t kFree = 1u << 29;      // no routine
    static constexpr std::uint32_t kGeneration = kFree - 1;

    struct Slot {
        Routine::Handle h;
        RoutineHandle child;
        const std::function<bool()>* condition = nullptr;
        std::uint64_t waitFrame = 0;  // of the condition wait
        bool whileTrue = false;
    };
    struct Entry {
        Routine::Handle h;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct TimedEntry {
        Entry e;
        std::uint64_t frame;
        double wake;
    };
    struct RoutineWait {
        RoutineHandle target;
        Entry waiter;
        std::uint64_t frame;
    };

    static Entry EntryOf(Routine::Handle h) { return {h, h.promise().slot, h.promise().generation}; }
    /// Still the routine that queued the entry, waiting. (A routine being resumed has no entry of its
    /// generation: every awaiter queues it and returns, and nothing of it runs after that.)
    bool Idle(const Entry& e) const { return _state[e.slot] == e.generation; }
    bool Running(std::uint32_t slot) const { return slot == _current || (_state[slot] & kRunning); }
    void SyncFrame() {
        if (Time::FramesBegun() != _framesBegun) BeginFrame();
    }
    void BeginFrame();
    std::uint32_t AllocateSlot(Routine::Handle h);
    void Resume(std::uint32_t slot, Routine::Handle h);
    void Finish(std::uint32_t slot);
    void RequestStop(std::uint32_t slot);
    void ResumeList(std::vector<Entry>& list);
    void DoneWalkingBuffer(bool walking);
    void ResumeDue();

    std::vector<std::uint32_t> _state;  // per slot, apart from the cold rest of the slot
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::vector<Entry> _nextFrame;  // reached in the current frame
    std::vector<Entry> _due;        // reached in an earlier frame: the next routine phase resumes them
    std::vector<Entry> _endOfFrame, _fixedStep, _conditions, _buffer;
    std::vector<TimedEntry> _timed;
    std::vector<RoutineWait> _routineWaits;
    std::size_t _live = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _framesBegun = 0;  // Time::FramesBegun() when the current frame began
    // Entries of a routine that ended other than by running to its end (stopped, or its owner
    // destroyed) may be left queued; one that runs to its end leaves none. While no such ending has
    // happened since a list's entries began to be queued, every entry in it is its routine's.
    std::uint64_t _ended = 0;         // such endings so far
    std::uint64_t _pendingSince = 0;  // _ended when _nextFrame began to fill
    std::uint64_t _dueSince = 0;      // _ended when what is in _due began to be queued
    bool _phaseRan = true;            // the current frame's routine phase has run
    std::uint32_t _current = 0;       // the slot being resumed (the innermost, when resumes nest)
    RoutineScheduler* _previous = nullptr;
    std::size_t _room = 0;        // what Reserve made room for
    bool _walkingBuffer = false;  // a resume loop holds pointers into _buffer
};

}  // namespace platform

inline void platform::NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitNextFrame(h); }
