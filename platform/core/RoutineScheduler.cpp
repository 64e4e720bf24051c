#include "platform/core/RoutineScheduler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

// Frame pool ---------------------------------------------------------------------------------------
// Free lists by 64-byte size class: a frame freed is handed to the next routine of that size. Frames
// are made in blocks of several (about 16 KiB), so a level whose routines reach a new peak now and
// then rarely allocates. Under AddressSanitizer a pooled frame is poisoned, so touching a destroyed
// routine's frame is reported.

namespace detail {
namespace {
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled
constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kLeastPerBlock = 8;

#if defined(__SANITIZE_ADDRESS__)
void Poison(void* p, std::size_t c) { __asan_poison_memory_region(p, c * kClass); }
void Unpoison(void* p, std::size_t c) { __asan_unpoison_memory_region(p, c * kClass); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

struct FramePool {
    std::vector<void*> free[kClasses];
    std::size_t made[kClasses] = {};  // frames of each class, free or in use
    std::vector<void*> blocks;
};
FramePool& Pool() {
    // Never destroyed: a routine ended by a static destructor still hands its frame back.
    static FramePool& pool = *new FramePool;
    return pool;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c >= kClasses) return ::operator new(size);
    if (c == 0) c = 1;
    FramePool& pool = Pool();
    auto& list = pool.free[c];
    if (list.empty()) {
        // A block of frames; the free list holds room for every frame of the class, so a free
        // never has to grow it.
        const std::size_t bytes = c * kClass;
        const std::size_t count = std::max(kLeastPerBlock, kBlockBytes / bytes);
        pool.blocks.reserve(pool.blocks.size() + 1);
        list.reserve(pool.made[c] + count);
        auto* block = static_cast<unsigned char*>(::operator new(bytes* count));
        pool.blocks.push_back(block);
        pool.made[c] += count;
        // Handed out from the start of the block.
        for (std::size_t i = count; i-- > 1;) {
            list.push_back(block + i * bytes);
            Poison(block + i * bytes, c);
        }
        return block;
    }
    void* p = list.back();
    list.pop_back();
    Unpoison(p, c);
    return p;
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    if (c == 0) c = 1;
    // Room was made for it when its block was.
    Pool().free[c].push_back(frame);
    Poison(frame, c);
}
}  // namespace detail

// Awaiters -----------------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    return parent.promise().scheduler->StartChild(parent, std::exchange(child, {}));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitSeconds(h, seconds); }
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitEndOfFrame(h); }
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitFixedStep(h); }
void WaitUntil::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitCondition(h, &condition, false); }
void WaitWhile::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitCondition(h, &condition, true); }
void RoutineAwaiter::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitRoutine(h, target); }

bool RoutineHandle::IsRunning() const {
    auto* s = RoutineScheduler::Current();
    return s && s->IsRunning(*this);
}

// Scheduler ----------------------------------------------------------------------------------------

namespace {
RoutineScheduler* g_scheduler = nullptr;
}

RoutineScheduler::RoutineScheduler() : _framesBegun(Time::FramesBegun()), _previous(g_scheduler) {
    g_scheduler = this;
    Reserve(kReserved);
    // Slot 0 is never used.
    _state.push_back(kFree);
    _slots.emplace_back();
}

void RoutineScheduler::Reserve(std::size_t routines) {
    const std::size_t slots = routines + 1;  // slot 0 is never used
    _state.reserve(slots);
    _slots.reserve(slots);
    _free.reserve(slots);
    // The lists trade storage with _buffer as they are resumed: each gets the same room. A resume
    // loop walking _buffer by pointer has it grown once the loop is done.
    _room = std::max(_room, routines);
    for (std::vector<Entry>* list : {&_nextFrame, &_due, &_endOfFrame, &_fixedStep, &_conditions})
        list->reserve(routines);
    if (!_walkingBuffer) _buffer.reserve(routines);
    _timed.reserve(routines);
    _routineWaits.reserve(routines);
}

RoutineScheduler::~RoutineScheduler() {
    _current = 0;
    for (std::uint32_t i = 1; i < _state.size(); ++i)
        if (!(_state[i] & kFree)) {
            _state[i] &= ~kRunning;
            Finish(i);
        }
    if (g_scheduler == this) g_scheduler = _previous;
}

RoutineScheduler* RoutineScheduler::Current() { return g_scheduler; }

void RoutineScheduler::BeginFrame() {
    _framesBegun = Time::FramesBegun();
    ++_frame;
    _phaseRan = false;
    // What waited for the next frame is due now.
    if (_due.empty()) {
        _due.swap(_nextFrame);
        _dueSince = _pendingSince;
    } else {
        // A frame went by without a routine phase: the older entries keep their count.
        _due.insert(_due.end(), _nextFrame.begin(), _nextFrame.end());
        _nextFrame.clear();
    }
    _pendingSince = _ended;
}

std::uint32_t RoutineScheduler::AllocateSlot(Routine::Handle h) {
    std::uint32_t slot;
    std::uint32_t generation;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
        generation = _state[slot] & kGeneration;
    } else {
        slot = static_cast<std::uint32_t>(_state.size());
        generation = 1;
        // A new peak past the room made: twice the room, in the lists too.
        if (_slots.size() == _slots.capacity()) Reserve(2 * _slots.capacity());
        _state.push_back(kFree);
        _slots.emplace_back();
        // Every slot may be free at once: ending a routine never has to grow the free list.
        if (_free.capacity() < _slots.size()) _free.reserve(_slots.capacity());
    }
    _state[slot] = generation;
    Slot& s = _slots[slot];
    s.h = h;
    s.child = {};
    s.condition = nullptr;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    h.promise().generation = generation;
    ++_live;
    return slot;
}

RoutineHandle RoutineScheduler::Start(Routine routine) {
    RoutineHandle handle = Prepare(std::move(routine));
    Run(handle);
    return handle;
}

RoutineHandle RoutineScheduler::Prepare(Routine routine) {
    if (!routine._h) return {};
    std::uint32_t slot = AllocateSlot(std::exchange(routine._h, {}));
    return {slot, _state[slot]};
}

void RoutineScheduler::Run(RoutineHandle prepared) {
    if (IsRunning(prepared) && !Running(prepared.slot)) Resume(prepared.slot, _slots[prepared.slot].h);
}

bool RoutineScheduler::StartChild(Routine::Handle parent, Routine::Handle child) {
    const std::uint32_t parentSlot = parent.promise().slot;
    const std::uint32_t slot = AllocateSlot(child);
    const RoutineHandle handle{slot, _state[slot]};
    _slots[parentSlot].child = handle;
    Resume(slot, child);
    if (!IsRunning(handle)) {
        _slots[parentSlot].child = {};
        return false;  // ended at once: the parent goes on without suspending
    }
    SyncFrame();
    _routineWaits.push_back({handle, EntryOf(parent), _frame});
    return true;
}

inline void RoutineScheduler::Resume(std::uint32_t slot, Routine::Handle h) {
    const std::uint32_t outer = _current;
    if (outer) _state[outer] |= kRunning;  // still running under this resume
    _current = slot;
    h.resume();
    _current = outer;
    // The table may have grown while the routine ran: index again.
    if (outer) _state[outer] &= ~kRunning;
    if (h.done() || (_state[slot] & kStopping)) Finish(slot);
}

void RoutineScheduler::Finish(std::uint32_t slot) {
    const std::uint32_t state = _state[slot];
    if (state & kFree) return;
    if (Running(slot)) {
        RequestStop(slot);
        return;
    }
    const RoutineHandle self{slot, state & kGeneration};
    Slot& s = _slots[slot];
    const RoutineHandle child = s.child;
    const Routine::Handle h = s.h;
    s.h = {};
    s.child = {};
    s.condition = nullptr;
    if (!h.done()) ++_ended;  // it may have an entry queued
    std::uint32_t next = (self.generation + 1) & kGeneration;
    if (next == 0) next = 1;
    _state[slot] = next | kFree;
    _free.push_back(slot);
    --_live;
    h.destroy();
    if (IsRunning(child)) Stop(child);

    // Wake whoever waited for this routine; a wait that began in this frame resumes in the next.
    if (_routineWaits.empty()) return;
    SyncFrame();
    for (std::size_t i = 0; i < _routineWaits.size();) {
        if (_routineWaits[i].target == self) {
            const RoutineWait w = _routineWaits[i];
            _routineWaits.erase(_routineWaits.begin() + static_cast<std::ptrdiff_t>(i));
            if (Idle(w.waiter)) {
                if (_slots[w.waiter.slot].child == self) _slots[w.waiter.slot].child = {};
                if (w.frame < _frame)
                    Resume(w.waiter.slot, w.waiter.h);
                else
                    _nextFrame.push_back(w.waiter);
            }
            i = 0;  // the list may have changed while the waiter ran
        } else {
            ++i;
        }
    }
}

void RoutineScheduler::RequestStop(std::uint32_t slot) {
    _state[slot] |= kStopping;  // handles read it as ended at once
    ++_ended;                   // it will not run to its end
}

void RoutineScheduler::Stop(RoutineHandle r) {
    if (!IsRunning(r)) return;
    if (Running(r.slot)) {
        RequestStop(r.slot);
        return;
    }
    Finish(r.slot);
}

void RoutineScheduler::WaitSeconds(Routine::Handle h, float seconds) {
    SyncFrame();
    _timed.push_back({EntryOf(h), _frame, Time::GameTime() + static_cast<double>(seconds)});
}

void RoutineScheduler::WaitCondition(Routine::Handle h, const std::function<bool()>* condition, bool whileTrue) {
    SyncFrame();
    Slot& s = _slots[h.promise().slot];
    s.condition = condition;
    s.whileTrue = whileTrue;
    s.waitFrame = _frame;
    _conditions.push_back(EntryOf(h));
}

void RoutineScheduler::WaitRoutine(Routine::Handle h, RoutineHandle target) {
    SyncFrame();
    _routineWaits.push_back({target, EntryOf(h), _frame});
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list) {
    if (list.empty()) return;
    _buffer.swap(list);
    // The routines resumed here never touch _buffer (the scans that share it run after this loop),
    // so its bounds stay in registers.
    const bool walking = std::exchange(_walkingBuffer, true);
    for (const Entry *e = _buffer.data(), *end = e + _buffer.size(); e != end; ++e)
        if (Idle(*e)) Resume(e->slot, e->h);
    DoneWalkingBuffer(walking);
}

void RoutineScheduler::DoneWalkingBuffer(bool walking) {
    _walkingBuffer = walking;
    _buffer.clear();
    if (!walking && _buffer.capacity() < _room) _buffer.reserve(_room);
}

void RoutineScheduler::ResumeDue() {
    if (_due.empty()) return;
    _buffer.swap(_due);
    const bool walking = std::exchange(_walkingBuffer, true);
    const Entry* e = _buffer.data();
    const Entry* const end = e + _buffer.size();
    // The bulk of a busy frame. While no routine has ended other than by running to its end since
    // these were queued (before this loop or during it), every entry is its routine's, so the loop
    // skips the state table (a look-up per resume costs about a quarter of a bare resume). The first
    // such ending sends the rest through the checked loop.
    const std::uint64_t since = _dueSince;
    if (_current == 0 && _ended == since) {
        while (e != end) {
            const Entry& r = *e++;
            _current = r.slot;
            r.h.resume();
            _current = 0;
            const bool done = r.h.done();
            if (done) Finish(r.slot);
            if (_ended != since) {
                if (!done && (_state[r.slot] & kStopping)) Finish(r.slot);
                break;
            }
        }
    }
    for (; e != end; ++e)
        if (Idle(*e)) Resume(e->slot, e->h);
    DoneWalkingBuffer(walking);
}

void RoutineScheduler::ResumeFixedStep() { ResumeList(_fixedStep); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeList(_endOfFrame); }

void RoutineScheduler::ResumeFrame(double now) {
    // A routine phase with no frame of its own (called again without a tick) begins one.
    if (Time::FramesBegun() != _framesBegun || _phaseRan) BeginFrame();
    _phaseRan = true;
    ResumeDue();

    if (!_timed.empty()) {
        // Take out what is due (keeping order), then resume it; new waits go to the fresh list.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < _timed.size(); ++i) {
            const TimedEntry& t = _timed[i];
            if (!Idle(t.e)) continue;
            if (t.frame < _frame && t.wake <= now + 1e-6)
                _buffer.push_back(t.e);
            else
                _timed[keep++] = t;
        }
        _timed.resize(keep);
        for (std::size_t i = 0; i < _buffer.size(); ++i) {
            const Entry e = _buffer[i];
            if (Idle(e)) Resume(e.slot, e.h);
        }
        _buffer.clear();
    }

    if (!_conditions.empty()) {
        // A condition is game code: it may start routines, which grows the tables and this list.
        std::size_t keep = 0;
        const std::size_t n = _conditions.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Entry e = _conditions[i];
            if (!Idle(e)) continue;
            const Slot& s = _slots[e.slot];
            if (s.waitFrame < _frame) {
                const bool whileTrue = s.whileTrue;
                const std::function<bool()>* condition = s.condition;
                const bool holds = condition && *condition && (*condition)();
                if (holds != whileTrue) {
                    _buffer.push_back(e);
                    continue;
                }
            }
            _conditions[keep++] = e;
        }
        for (std::size_t i = n; i < _conditions.size(); ++i) _conditions[keep++] = _conditions[i];
        _conditions.resize(keep);
        for (std::size_t i = 0; i < _buffer.size(); ++i) {
            const Entry e = _buffer[i];
            if (Idle(e)) {
                _slots[e.slot].condition = nullptr;
                Resume(e.slot, e.h);
            }
        }
        _buffer.clear();
    }
}

}  // namespace platform
