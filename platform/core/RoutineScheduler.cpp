#include "platform/core/RoutineScheduler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <exception>
#include <new>

namespace platform {

// Frame pool ---------------------------------------------------------------------------------------
// Free lists by 64-byte size class: a frame freed is handed to the next routine of that size.

namespace detail {
namespace {
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

struct FramePool {
    std::vector<void*> free[kClasses];
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};
FramePool& Pool() {
    static FramePool pool;
    return pool;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c >= kClasses) return ::operator new(size);
    auto& list = Pool().free[c];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    list.reserve(64);
    return ::operator new(c* kClass);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto& list = Pool().free[c];
    if (list.size() == list.capacity()) {
        // Growing the list could throw; give the block back instead.
        try {
            list.push_back(frame);
        } catch (...) {
            ::operator delete(frame);
        }
        return;
    }
    list.push_back(frame);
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
    auto& p = parent.promise();
    return p.scheduler->StartChild(p.slot, std::exchange(child, {}));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitSeconds(h.promise().slot, seconds);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().slot);
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitFixedStep(h.promise().slot);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitCondition(h.promise().slot, &condition, false);
}
void WaitWhile::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitCondition(h.promise().slot, &condition, true);
}
void RoutineAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitRoutine(h.promise().slot, target);
}

bool RoutineHandle::IsRunning() const {
    auto* s = RoutineScheduler::Current();
    return s && s->IsRunning(*this);
}

// Scheduler ----------------------------------------------------------------------------------------

namespace {
RoutineScheduler* g_scheduler = nullptr;
}

RoutineScheduler::RoutineScheduler() : _previous(g_scheduler) {
    g_scheduler = this;
    _slots.emplace_back();  // slot 0 is never used
}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 1; i < _slots.size(); ++i)
        if (_slots[i].live) {
            _slots[i].running = false;
            Finish(i);
        }
    if (g_scheduler == this) g_scheduler = _previous;
}

RoutineScheduler* RoutineScheduler::Current() { return g_scheduler; }

bool RoutineScheduler::IsRunning(RoutineHandle r) const {
    if (r.slot == 0 || r.slot >= _slots.size()) return false;
    const Slot& s = _slots[r.slot];
    return s.live && !s.stopRequested && s.generation == r.generation;
}

std::uint32_t RoutineScheduler::AllocateSlot(Routine::Handle h) {
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& s = _slots[slot];
    s.h = h;
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    s.child = {};
    s.condition = nullptr;
    h.promise().scheduler = this;
    h.promise().slot = slot;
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
    return {slot, _slots[slot].generation};
}

void RoutineScheduler::Run(RoutineHandle prepared) {
    if (IsRunning(prepared) && !_slots[prepared.slot].running) Resume(prepared.slot);
}

bool RoutineScheduler::StartChild(std::uint32_t parentSlot, Routine::Handle child) {
    std::uint32_t slot = AllocateSlot(child);
    RoutineHandle handle{slot, _slots[slot].generation};
    _slots[parentSlot].child = handle;
    Resume(slot);
    if (!IsRunning(handle)) {
        _slots[parentSlot].child = {};
        return false;  // ended at once: the parent goes on without suspending
    }
    _routineWaits.push_back({handle, EntryOf(parentSlot)});
    return true;
}

void RoutineScheduler::Resume(std::uint32_t slot) {
    _slots[slot].running = true;
    Routine::Handle h = _slots[slot].h;
    h.resume();
    // The slot table may have grown while the routine ran: index again.
    _slots[slot].running = false;
    if (_slots[slot].stopRequested || h.done()) Finish(slot);
}

void RoutineScheduler::Finish(std::uint32_t slot) {
    Slot& s = _slots[slot];
    if (!s.live) return;
    if (s.running) {
        s.stopRequested = true;  // ends when it next waits
        return;
    }
    RoutineHandle self{slot, s.generation};
    RoutineHandle child = s.child;
    Routine::Handle h = s.h;
    s.live = false;
    s.h = {};
    s.child = {};
    s.condition = nullptr;
    if (++s.generation == 0) s.generation = 1;
    _free.push_back(slot);
    --_live;
    h.destroy();
    if (IsRunning(child)) Stop(child);

    // Wake whoever waited for this routine.
    if (_routineWaits.empty()) return;
    for (std::size_t i = 0; i < _routineWaits.size();) {
        if (_routineWaits[i].target == self) {
            Entry waiter = _routineWaits[i].waiter;
            _routineWaits.erase(_routineWaits.begin() + static_cast<std::ptrdiff_t>(i));
            if (Valid(waiter) && !_slots[waiter.slot].running) {
                if (_slots[waiter.slot].child == self) _slots[waiter.slot].child = {};
                Resume(waiter.slot);
            }
            i = 0;  // the list may have changed while the waiter ran
        } else {
            ++i;
        }
    }
}

void RoutineScheduler::Stop(RoutineHandle r) {
    if (!IsRunning(r)) return;
    Slot& s = _slots[r.slot];
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    Finish(r.slot);
}

void RoutineScheduler::WaitEndOfFrame(std::uint32_t slot) { _endOfFrame.push_back(EntryOf(slot)); }
void RoutineScheduler::WaitFixedStep(std::uint32_t slot) { _fixedStep.push_back(EntryOf(slot)); }

void RoutineScheduler::WaitSeconds(std::uint32_t slot, float seconds) {
    _timed.push_back({slot, _slots[slot].generation, Time::GameTime() + static_cast<double>(seconds)});
}

void RoutineScheduler::WaitCondition(std::uint32_t slot, const std::function<bool()>* condition, bool whileTrue) {
    _slots[slot].condition = condition;
    _slots[slot].whileTrue = whileTrue;
    _conditions.push_back(EntryOf(slot));
}

void RoutineScheduler::WaitRoutine(std::uint32_t slot, RoutineHandle target) {
    _routineWaits.push_back({target, EntryOf(slot)});
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list) {
    if (list.empty()) return;
    _buffer.swap(list);
    // Slots and frames are scattered: fetch the slot two steps before the frame it points to.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < _buffer.size(); ++i) {
        if (i + 2 * kAhead < _buffer.size()) __builtin_prefetch(&_slots[_buffer[i + 2 * kAhead].slot]);
        if (i + kAhead < _buffer.size()) __builtin_prefetch(_slots[_buffer[i + kAhead].slot].h.address());
        const Entry e = _buffer[i];
        if (Valid(e) && !_slots[e.slot].running) Resume(e.slot);
    }
    _buffer.clear();
}

void RoutineScheduler::ResumeFixedStep() { ResumeList(_fixedStep); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeList(_endOfFrame); }

void RoutineScheduler::BeginFrame() {
    if (_dueThisFrame.empty()) {
        _dueThisFrame.swap(_nextFrame);
    } else {
        _dueThisFrame.insert(_dueThisFrame.end(), _nextFrame.begin(), _nextFrame.end());
        _nextFrame.clear();
    }
    _frameBegun = true;
}

void RoutineScheduler::ResumeFrame(double now) {
    _now = now;
    if (!_frameBegun) BeginFrame();
    _frameBegun = false;
    ResumeList(_dueThisFrame);

    if (!_timed.empty()) {
        // Take out what is due (keeping order), then resume it; new waits go to the fresh list.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < _timed.size(); ++i) {
            const TimedEntry& t = _timed[i];
            if (!Valid({t.slot, t.generation})) continue;
            if (t.wake <= now + 1e-6)
                _buffer.push_back({t.slot, t.generation});
            else
                _timed[keep++] = t;
        }
        _timed.resize(keep);
        for (std::size_t i = 0; i < _buffer.size(); ++i) {
            const Entry e = _buffer[i];
            if (Valid(e) && !_slots[e.slot].running) Resume(e.slot);
        }
        _buffer.clear();
    }

    if (!_conditions.empty()) {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < _conditions.size(); ++i) {
            const Entry e = _conditions[i];
            if (!Valid(e)) continue;
            const Slot& s = _slots[e.slot];
            bool holds = s.condition && *s.condition && (*s.condition)();
            if (holds != s.whileTrue)
                _buffer.push_back(e);
            else
                _conditions[keep++] = e;
        }
        _conditions.resize(keep);
        for (std::size_t i = 0; i < _buffer.size(); ++i) {
            const Entry e = _buffer[i];
            if (Valid(e) && !_slots[e.slot].running) {
                _slots[e.slot].condition = nullptr;
                Resume(e.slot);
            }
        }
        _buffer.clear();
    }
}

}  // namespace platform
