/*
 * Plays tweens and sequences held in reusable slots; a handle is a slot number plus a serial that
 * must still match. Create puts a tween in the pending list, a later Update moves it to the active
 * list, and Advance plays it, with Goto finding the loop and position and Apply writing the value.
 * A sequence is itself such a tween, whose Walk drives its children by absolute time through Drive
 * and Goto. User callbacks may end or start tweens, so the code checks Alive after running them,
 * and Finish parks ended slots until no callback is on the stack.
 */
#include "platform/TweenScheduler.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// Elapsed time is summed in double; this absorbs the rounding of float frame times, so
// 60 frames of 1/60 s end a 1 s tween.
constexpr double kEps = 1e-6;

TweenScheduler* g_newest = nullptr;
// Shared by every scheduler, so a handle from a world that is gone never matches a new tween.
std::uint32_t g_serial = 0;

// Skips 0 when the counter wraps, because serial 0 marks a slot as ended or free.
std::uint32_t NextSerial() {
    if (++g_serial == 0) g_serial = 1;
    return g_serial;
}
// Made after `mark` was taken (serials wrap, so compare by difference).
bool NewerThan(std::uint32_t serial, std::uint32_t mark) { return static_cast<std::int32_t>(serial - mark) > 0; }

// Tweens store a quaternion as x, y, z, w while this glm constructor takes w first, so Q and V
// must stay exact inverses.
glm::quat Q(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 V(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Exact at both ends: k = 0 gives a, k = 1 gives b.
template <class T> T Mix(T a, T b, float k) { return a * (1.0f - k) + b * k; }

glm::quat Slerp(glm::quat a, glm::quat b, float k) {
    if (k == 0.0f) return a;
    if (k == 1.0f) return b;
    const float c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    // Nearly equal rotations bring sin(theta) close to 0, and the division below would lose all
    // accuracy; a normalized straight blend is close enough at such small angles.
    if (c > 0.9995f) return glm::normalize(Mix(a, b, k));
    // Works for k outside [0, 1] too, which overshooting eases need.
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    return (a * (std::sin((1.0f - k) * theta) / s)) + (b * (std::sin(k * theta) / s));
}

// Repeats a rotation n times by scaling its angle: a 30 degree step with n = 3 gives 90 degrees
// about the same axis. A near-zero turn has no usable axis and gives the identity.
glm::quat PowQ(glm::quat q, std::int32_t n) {
    const float angle = glm::angle(q);
    if (angle < 1e-7f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(angle * static_cast<float>(n), glm::axis(q));
}

// q and -q are the same rotation, but blending towards the one with a negative dot product would
// take the long way round.
glm::quat Shortest(glm::quat from, glm::quat to) { return glm::dot(from, to) < 0.0f ? -to : to; }

glm::vec3 V3(glm::vec4 v) { return glm::vec3(v); }

}  // namespace

// Lifetime -----------------------------------------------------------------------------------------

TweenScheduler::TweenScheduler() : _previous(g_newest) {
    if (_previous) _previous->_next = this;
    g_newest = this;
    _chunks.push_back(std::make_unique<Chunk>());
}

TweenScheduler::~TweenScheduler() {
    // Callbacks are dropped unrun: the world and its objects are going.
    if (_previous) _previous->_next = _next;
    // Joining both neighbours lets schedulers be destroyed in any order; only the loss of the
    // newest one changes what Current returns.
    if (_next) _next->_previous = _previous;
    if (g_newest == this) g_newest = _previous;
}

TweenScheduler* TweenScheduler::Current() { return g_newest; }

// Prefers the slot freed last. Chunks are held by pointer, so adding one does not move existing
// slots, and a Hot or Cold reference stays valid while a callback creates tweens.
std::uint32_t TweenScheduler::Allocate() {
    if (!_free.empty()) {
        const std::uint32_t slot = _free.back();
        _free.pop_back();
        return slot;
    }
    if (_highWater == _chunks.size() * kChunkSize) _chunks.push_back(std::make_unique<Chunk>());
    return _highWater++;
}

// Clears the slot for its next user. The curve stays so that SetCurve can reuse its storage; it is
// read only under kCurve, which the reset of Hot drops.
void TweenScheduler::Free(std::uint32_t slot) {
    H(slot) = Hot{};
    Cold& c = C(slot);
    c.setter.Reset();
    c.onComplete.Reset();
    c.onUpdate.Reset();
    c.onKill.Reset();
    c.items.clear();  // keeps its capacity for the next sequence here
    c.lastStart = 0.0f;
    c.cursor = 0.0;
    c.fresh = true;
    _free.push_back(slot);
}

void TweenScheduler::FlushGraveyard() {
    while (!_graveyard.empty()) {
        const std::uint32_t slot = _graveyard.back();
        // Taken off the list before it is freed: destroying a captured object may run code that
        // flushes again, and the slot must not be freed twice.
        _graveyard.pop_back();
        Free(slot);
    }
}

// Slots ended while user code runs are freed once no callback is on the stack, so a callback's own
// storage is never destroyed under it.
struct TweenScheduler::DepthGuard {
    TweenScheduler& s;
    explicit DepthGuard(TweenScheduler& scheduler) : s(scheduler) { ++s._depth; }
    ~DepthGuard() {
        // Only the outermost guard flushes, so callbacks that trigger further callbacks keep their
        // storage until the whole chain has returned.
        if (--s._depth == 0) s.FlushGraveyard();
    }
};

template <class F> void TweenScheduler::Call(F& fn) {
    DepthGuard guard(*this);
    fn();
}

// The setter is user code and may end its own tween. On return the slot may already be free or
// reused, so code that gets here through Apply must check Alive before touching it again.
void TweenScheduler::CallSetter(std::uint32_t slot, float value) {
    DepthGuard guard(*this);
    C(slot).setter(value);
}

// Creation and settings ----------------------------------------------------------------------------

std::int64_t TweenScheduler::CreationFrame() const {
    // The world's frame count is the frame running, or between frames the one about to run. A tween
    // is first advanced by the update of a later frame. Without ticks (Update called directly) each
    // Update counts as a frame.
    const std::int64_t frame = World::HasCurrent() ? World::Current().FrameCount() : Time::FrameCount();
    // If the frame count stands at 0 and _lastFrame is 3, a new tween is stamped 3; the next
    // Update runs as frame 4 and takes it in.
    return std::max(frame, _lastFrame);
}

// Writes nothing to the target yet, so settings can still be chained on before a later Update
// plays the tween. SetTarget later changes only object, the handle that Kill and IsTweening
// compare, and leaves owner as it is.
Tween TweenScheduler::Create(Kind kind, void* target, ObjectHandle owner, glm::vec4 from, glm::vec4 to,
                             float duration) {
    const std::uint32_t slot = Allocate();
    Hot& h = H(slot);
    h.kind = kind;
    h.target = target;
    h.owner = owner;
    h.object = owner;
    h.from = from;
    h.to = to;
    h.duration = duration > 0.0f ? duration : 0.0f;  // NaN too
    // Zero for durations too short to divide by. The fast path in Advance, which multiplies by
    // this, is never taken for them, as pos + kEps is not below such a duration.
    h.inverse = h.duration > kEps ? 1.0f / h.duration : 0.0f;
    h.ease = kind == Kind::Sequence ? Ease::Linear : Ease::OutQuad;
    h.serial = NextSerial();
    _pending.push_back({slot, h.serial, CreationFrame()});
    ++_topLevel;
    return Tween(slot, h.serial);
}

// Starts with length 0; the duration grows as items and intervals are added.
Sequence TweenScheduler::CreateSequence() {
    const Tween t = Create(Kind::Sequence, nullptr, {}, glm::vec4(0.0f), glm::vec4(0.0f), 0.0f);
    return Sequence(t.Slot(), t.Serial());
}

// Makes Begin read the target value as Euler angles; without the flag the same four numbers are
// taken as a quaternion.
void TweenScheduler::SetEulerTarget(Tween t) {
    if (Hot* h = Find(t.Slot(), t.Serial())) h->flags |= kEulerTarget;
}

void TweenScheduler::SetSetter(Tween t, FloatSetter setter) {
    if (Find(t.Slot(), t.Serial())) C(t.Slot()).setter = std::move(setter);
}

// An ease and a curve exclude each other and the later call wins, here by dropping the curve flag.
void TweenScheduler::SetEase(std::uint32_t slot, std::uint32_t serial, Ease ease) {
    if (Hot* h = Find(slot, serial)) {
        h->ease = ease;
        h->flags &= ~kCurve;
    }
}

void TweenScheduler::SetCurve(std::uint32_t slot, std::uint32_t serial, const AnimationCurve& curve) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    if (curve.Empty()) {
        Log::Warning("Tween SetEase: the curve has no keys; easing unchanged");
        return;
    }
    C(slot).curve = curve;  // copy-assign: reuses the slot's key storage
    h->flags |= kCurve;
}

void TweenScheduler::SetDelay(std::uint32_t slot, std::uint32_t serial, float seconds) {
    // Negative and NaN delays become 0.
    if (Hot* h = Find(slot, serial)) h->delay = seconds > 0.0f ? seconds : 0.0f;
}

void TweenScheduler::SetLoops(std::uint32_t slot, std::uint32_t serial, int loops, LoopType type) {
    if (Hot* h = Find(slot, serial)) {
        // Any negative count means for ever, and 0 becomes a single play.
        h->loops = loops < 0 ? -1 : std::max(loops, 1);
        h->loopType = type;
    }
}

void TweenScheduler::SetRelative(std::uint32_t slot, std::uint32_t serial) {
    if (Hot* h = Find(slot, serial)) h->flags |= kRelative;
}

void TweenScheduler::SetTarget(std::uint32_t slot, std::uint32_t serial, ObjectHandle target) {
    if (Hot* h = Find(slot, serial)) h->object = target;
}

// Keeps a flag bit in step with the stored function, so the per-frame code tests Hot and touches
// Cold only when there is something to call. An empty function clears the bit.
void TweenScheduler::SetCallback(std::uint32_t slot, std::uint32_t serial, Callback which, TweenCallback fn) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    const bool set = static_cast<bool>(fn);
    Cold& c = C(slot);
    std::uint16_t flag = 0;
    switch (which) {
        case Callback::Complete:
            c.onComplete = std::move(fn);
            flag = kOnComplete;
            break;
        case Callback::Update:
            c.onUpdate = std::move(fn);
            flag = kOnUpdate;
            break;
        case Callback::Kill:
            c.onKill = std::move(fn);
            flag = kOnKill;
            break;
    }
    h->flags = set ? (h->flags | flag) : (h->flags & ~flag);
}

void TweenScheduler::SetPaused(std::uint32_t slot, std::uint32_t serial, bool paused) {
    // A child's time is set by its sequence, so it cannot be paused alone; pause the outermost
    // sequence instead.
    if (Hot* h = Find(slot, serial); h && !h->parent) h->flags = paused ? (h->flags | kPaused) : (h->flags & ~kPaused);
}

// Queries ------------------------------------------------------------------------------------------

bool TweenScheduler::IsActive(std::uint32_t slot, std::uint32_t serial) const {
    const Hot* h = Find(slot, serial);
    return h && GuardsAlive(*h);
}

bool TweenScheduler::IsPlaying(std::uint32_t slot, std::uint32_t serial) const {
    const Hot* h = Find(slot, serial);
    if (!h || !GuardsAlive(*h)) return false;
    // Climbs to the outermost sequence: a pause there stops every child below it.
    for (; h; h = h->parent ? &H(h->parent) : nullptr)
        if (h->flags & kPaused) return false;
    return true;
}

// Finish makes the handle stale, so a top-level tween reads as complete only between reaching its
// end and ending, for instance inside its OnComplete. A child reads true until it is rewound or
// ended.
bool TweenScheduler::IsComplete(std::uint32_t slot, std::uint32_t serial) const {
    const Hot* h = Find(slot, serial);
    return h && (h->flags & kDone);
}

// With delay 1, duration 2 and 3 loops, time 6 gives 5 seconds played; without loops the two
// finished ones are taken off, leaving 1.
float TweenScheduler::Elapsed(std::uint32_t slot, std::uint32_t serial, bool includeLoops) const {
    const Hot* h = Find(slot, serial);
    if (!h) return 0.0f;
    double played = std::max(0.0, h->time - h->delay);
    if (h->loops > 0) played = std::min(played, static_cast<double>(h->duration) * h->loops);
    if (!includeLoops) played -= static_cast<double>(h->duration) * h->loop;
    return static_cast<float>(std::max(0.0, played));
}

float TweenScheduler::Duration(std::uint32_t slot, std::uint32_t serial, bool includeLoops) const {
    const Hot* h = Find(slot, serial);
    if (!h) return 0.0f;
    if (!includeLoops) return h->duration;
    if (h->loops < 0) return std::numeric_limits<float>::infinity();
    return h->duration * static_cast<float>(h->loops);
}

// Scans every slot ever used, children of sequences included, so the cost follows the highest
// number of tweens held at once.
bool TweenScheduler::IsTweening(ObjectHandle target) const {
    if (!target) return false;
    for (std::uint32_t slot = 1; slot < _highWater; ++slot) {
        const Hot& h = H(slot);
        if (h.serial && h.object == target && GuardsAlive(h)) return true;
    }
    return false;
}

// Ending -------------------------------------------------------------------------------------------

void TweenScheduler::Kill(std::uint32_t slot, std::uint32_t serial, bool complete) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    // With a guard object gone the tween ends silently: no jump to the end, no OnComplete and no
    // OnKill.
    if (!GuardsAlive(*h)) return Finish(slot, End::Silent);
    // Already at the end: from inside its own OnComplete, Kill(true) must not run it again.
    if (complete && !(h->flags & kDone)) {
        // Completing runs in a fixed order: final value, OnComplete, then OnKill through Finish.
        // Either of the first two may run user code that ends the tween, hence a check after each.
        if (!JumpToEnd(slot)) return;
        if (h->flags & kOnComplete) {
            Call(C(slot).onComplete);
            if (!Alive(slot, serial)) return;
        }
    }
    Finish(slot, End::Killed);
}

int TweenScheduler::Kill(ObjectHandle target, bool complete) {
    if (!target) return 0;
    // Tweens started by callbacks during this call get later serials and are left alone, so a
    // callback that starts a replacement does not see it killed at once.
    const std::uint32_t mark = g_serial;
    int killed = 0;
    // Whole tweens and sequences first, then what is left of the target inside other sequences.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t slot = 1; slot < _highWater; ++slot) {
            const Hot& h = H(slot);
            // Pass 0 takes entries without a parent, pass 1 those with one. Children of a sequence
            // ended in pass 0 have serial 0 by then and are not counted again.
            if (!h.serial || h.object != target || NewerThan(h.serial, mark) || (h.parent == 0) != (pass == 0))
                continue;
            ++killed;
            Kill(slot, h.serial, complete);
        }
    }
    return killed;
}

int TweenScheduler::KillAll(bool complete) {
    const std::uint32_t mark = g_serial;
    int killed = 0;
    for (std::uint32_t slot = 1; slot < _highWater; ++slot) {
        const Hot& h = H(slot);
        // Children are skipped because Finish ends them with their sequence, which counts as one.
        if (!h.serial || h.parent || NewerThan(h.serial, mark)) continue;
        ++killed;
        Kill(slot, h.serial, complete);
    }
    return killed;
}

// Ends a slot once: with the serial cleared first, a repeated Kill from the callbacks below finds
// nothing. Children end before the sequence's own OnKill, and the same kind of end is passed down,
// so a silent end stays silent at all depths.
void TweenScheduler::Finish(std::uint32_t slot, End how) {
    Hot& h = H(slot);
    if (!h.serial) return;
    const std::uint32_t serial = h.serial;
    h.serial = 0;  // every handle reads it as ended from here on
    // Children already left this count when AddTween took them in.
    if (!h.parent) --_topLevel;
    // The usual start-and-kill pattern leaves nothing behind in the pending list.
    if (!_pending.empty() && _pending.back().slot == slot && _pending.back().serial == serial) _pending.pop_back();
    if (h.kind == Kind::Sequence) {
        // Nothing can be added to an ended sequence, so the list holds still.
        auto& items = C(slot).items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].callback && Find(items[i].slot, items[i].serial)) Finish(items[i].slot, how);
    }
    if (how == End::Killed && (h.flags & kOnKill)) Call(C(slot).onKill);
    // Inside a callback the slot has to wait, because its own stored function may be the one
    // running.
    if (_depth > 0)
        _graveyard.push_back(slot);
    else
        Free(slot);
}

// The frame ----------------------------------------------------------------------------------------

void TweenScheduler::Update(float dt) {
    if (_updating) {
        Log::Warning("TweenScheduler::Update called from inside a tween callback; ignored");
        return;
    }
    const std::int64_t frame = std::max(Time::FrameCount(), _lastFrame + 1);
    _lastFrame = frame;

    std::size_t ready = 0;
    // Entries are in creation order, so the first one stamped with this frame stops the scan.
    // Those that have ended or joined a sequence are dropped here, as a sequence plays its own
    // children.
    while (ready < _pending.size() && _pending[ready].frame < frame) {
        const Pending p = _pending[ready++];
        if (const Hot* h = Find(p.slot, p.serial); h && !h->parent) _active.push_back({p.slot, p.serial});
    }
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(ready));

    // The guard below clears this on every way out, even when a callback throws; left set, it
    // would make each later Update return at once.
    _updating = true;
    struct Updating {
        bool& flag;
        ~Updating() { flag = false; }
    } updating{_updating};

    // Negative and NaN frame times count as 0, so top-level tweens never run backwards.
    const double step = dt > 0.0f ? dt : 0.0;
    bool holes = false;
    // Tweens started meanwhile wait in the pending list, so this walk sees a fixed set.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) __builtin_prefetch(&H(_active[i + 8].slot));
        const Entry e = _active[i];
        const Hot& h = H(e.slot);
        // Either the tween ended, and its slot may hold another by now, or it joined a sequence
        // after becoming active, for instance during its delay. The entry stays until the walk is
        // over so that the indexes hold.
        if (h.serial != e.serial || h.parent) {
            holes = true;
            continue;
        }
        if (h.flags & kPaused) continue;
        Advance(e.slot, step);
        if (h.serial != e.serial) holes = true;
    }
    if (holes)
        std::erase_if(_active, [this](const Entry& e) {
            const Hot& h = H(e.slot);
            return h.serial != e.serial || h.parent;
        });
}

// Plays one frame of a top-level tween in the order value, OnUpdate, OnComplete, OnKill. The
// serial is kept in a local because the slot may be freed and reused during any of these steps.
void TweenScheduler::Advance(std::uint32_t slot, double dt) {
    Hot& h = H(slot);
    const std::uint32_t serial = h.serial;
    if (!GuardsAlive(h)) return Finish(slot, End::Silent);
    State state = State::Playing;
    const double pos = h.pos + dt;
    // Sequences, the first played frame, a crossed loop boundary and the last frame need the full
    // calculation in Goto.
    if (h.kind != Kind::Sequence && (h.flags & kStarted) && pos + kEps < h.duration) {
        // Within the same loop: no loop arithmetic, the common case of every running tween.
        h.time += dt;
        h.pos = pos;
        float u = static_cast<float>(pos * h.inverse);
        if (h.loopType == LoopType::Yoyo && (h.loop & 1)) u = 1.0f - u;
        Apply(slot, h.loop, Progress(h, slot, u));
    } else {
        state = Goto(slot, h.time + dt, true);
    }
    if (state == State::Waiting || !Alive(slot, serial)) return;
    if (h.flags & kOnUpdate) {
        Call(C(slot).onUpdate);
        if (!Alive(slot, serial)) return;
    }
    if (state != State::Done) return;
    if (h.flags & kOnComplete) {
        Call(C(slot).onComplete);
        if (!Alive(slot, serial)) return;
    }
    // A natural end uses End::Killed too, so OnKill also follows OnComplete.
    Finish(slot, End::Killed);
}

// Callers flip u for Yoyo beforehand, so the way back mirrors the eased way out. A curve is read
// over its own key range: with keys from 0 to 2, u = 0.5 is evaluated at time 1.
float TweenScheduler::Progress(const Hot& h, std::uint32_t slot, double u) const {
    if (h.flags & kCurve) {
        const AnimationCurve& curve = C(slot).curve;
        const double t = curve.StartTime() + (curve.EndTime() - curve.StartTime()) * u;
        return curve.Evaluate(static_cast<float>(t));
    }
    return Evaluate(h.ease, static_cast<float>(u));
}

// Places the tween at an absolute time that includes the delay, so a sequence can also move it
// backwards. With delay 1, duration 2 and 3 loops, t = 4.5 gives play 3.5, loop 1 and pos 1.5; u
// is 0.75, or 0.25 for Yoyo.
TweenScheduler::State TweenScheduler::Goto(std::uint32_t slot, double t, bool callbacks) {
    Hot& h = H(slot);
    if (h.kind == Kind::Sequence) return GotoSequence(slot, t, callbacks);
    h.time = t;
    const double play = t - h.delay;
    if (play + kEps < 0.0) {
        // Before its start: untouched until it has started once, then back at its start value.
        if (h.flags & kStarted) {
            h.loop = 0;
            h.pos = 0.0;
            h.flags &= ~kDone;
            Apply(slot, 0, Progress(h, slot, 0.0));
        }
        return State::Waiting;
    }
    if (!(h.flags & kStarted)) Begin(slot);

    const double d = h.duration;
    const bool forever = h.loops < 0;
    std::int32_t n = 0;
    double u = 1.0;
    bool done = false;
    h.pos = d;
    if (d <= kEps) {
        // Too short to divide by: a counted tween goes straight to the end of its last loop, while
        // an endless one stays in loop 0 and is never done.
        n = forever ? 0 : h.loops - 1;
        done = !forever;
    } else {
        const double p = std::max(0.0, play);
        // The exact end belongs to the last loop: with duration 2 and 3 loops, play 6 is loop 2 at
        // u = 1, not a new loop at u = 0.
        if (!forever && p + kEps >= d * h.loops) {
            n = h.loops - 1;
            done = true;
        } else {
            const double q = std::floor((p + kEps) / d);
            // The cap keeps the loop number of an endless tween within 32 bits. The clamp after it
            // absorbs the tiny negative rest left when kEps rounds play up to a boundary.
            n = static_cast<std::int32_t>(std::min(q, 2.0e9));
            h.pos = std::clamp(p - q * d, 0.0, d);
            u = h.pos / d;
        }
    }
    if (h.loopType == LoopType::Yoyo && (n & 1)) u = 1.0 - u;
    h.loop = n;
    // Stored before Apply, because a setter may end the tween and free the slot.
    h.flags = done ? (h.flags | kDone) : (h.flags & ~kDone);
    Apply(slot, n, Progress(h, slot, u));
    return done ? State::Done : State::Playing;
}

// Reads the start value once, when play first gets past the delay, so a later item of a sequence
// starts from where earlier ones left the target. A relative target becomes start plus offset:
// start 3 with offset 2 ends at 5.
void TweenScheduler::Begin(std::uint32_t slot) {
    Hot& h = H(slot);
    h.flags |= kStarted;
    const bool relative = h.flags & kRelative;
    auto* tr = static_cast<Transform*>(h.target);
    auto read3 = [&](glm::vec3 v) {
        h.from = glm::vec4(v, 0.0f);
        if (relative) h.to += h.from;
    };
    switch (h.kind) {
        case Kind::FloatSetter:
            // A setter cannot be read back, so from keeps the value given at creation.
            if (relative) h.to.x += h.from.x;
            break;
        case Kind::FloatField:
            h.from.x = *static_cast<float*>(h.target);
            if (relative) h.to.x += h.from.x;
            break;
        case Kind::ColorField:
            h.from = *static_cast<glm::vec4*>(h.target);
            if (relative) h.to += h.from;
            break;
        case Kind::Position: read3(tr->Position()); break;
        case Kind::LocalPosition: read3(tr->LocalPosition()); break;
        case Kind::Scale: read3(tr->LocalScale()); break;
        case Kind::LocalEuler: read3(tr->LocalEulerAngles()); break;
        case Kind::LocalRotation: {
            const glm::quat from = tr->LocalRotation();
            glm::quat to = (h.flags & kEulerTarget) ? Transform::EulerToQuat(V3(h.to)) : Q(h.to);
            // Multiplying on the right applies the relative turn about the object's own axes.
            if (relative) to = from * to;
            h.from = V(from);
            h.to = V(Shortest(from, glm::normalize(to)));
            break;
        }
        case Kind::LookAt: {
            const glm::quat from = tr->Rotation();
            glm::quat to = from;
            glm::vec3 dir = V3(h.to) - tr->Position();
            // A point at the object's own position gives no direction; the target then equals the
            // current rotation and the tween holds still.
            if (glm::dot(dir, dir) > 1e-12f) {
                dir = glm::normalize(dir);
                // Same up-axis rule as Transform::LookAt.
                const glm::vec3 up = std::abs(dir.y) > 0.99999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
                to = glm::quatLookAtLH(dir, up);
            }
            h.from = V(from);
            h.to = V(Shortest(from, to));
            break;
        }
        case Kind::Sequence: break;
    }
}

void TweenScheduler::Apply(std::uint32_t slot, std::int32_t loop, float k) {
    Hot& h = H(slot);
    glm::vec4 a = h.from;
    glm::vec4 b = h.to;
    // Each Incremental loop moves both ends on by one full span: 0 to 10 becomes 20 to 30 in loop
    // 2. The stored ends stay unchanged, so any loop can be worked out directly.
    if (loop > 0 && h.loopType == LoopType::Incremental) {
        if (h.kind == Kind::LocalRotation || h.kind == Kind::LookAt) {
            // Rotations cannot be shifted by adding, so the turn from a to b is repeated loop
            // times and applied to both ends.
            const glm::quat step = PowQ(Q(b) * glm::inverse(Q(a)), loop);
            a = V(step * Q(a));
            b = V(step * Q(b));
        } else {
            const glm::vec4 shift = (b - a) * static_cast<float>(loop);
            a += shift;
            b += shift;
        }
    }
    auto* tr = static_cast<Transform*>(h.target);
    switch (h.kind) {
        case Kind::FloatSetter: CallSetter(slot, Mix(a.x, b.x, k)); break;
        case Kind::FloatField: *static_cast<float*>(h.target) = Mix(a.x, b.x, k); break;
        case Kind::ColorField: *static_cast<glm::vec4*>(h.target) = Mix(a, b, k); break;
        case Kind::Position: tr->SetPosition(V3(Mix(a, b, k))); break;
        case Kind::LocalPosition: tr->SetLocalPosition(V3(Mix(a, b, k))); break;
        case Kind::Scale: tr->SetLocalScale(V3(Mix(a, b, k))); break;
        case Kind::LocalEuler: tr->SetLocalEulerAngles(V3(Mix(a, b, k))); break;
        case Kind::LocalRotation: tr->SetLocalRotation(Slerp(Q(a), Q(b), k)); break;
        case Kind::LookAt: tr->SetRotation(Slerp(Q(a), Q(b), k)); break;
        case Kind::Sequence: break;
    }
}

// Skips any delay left and shows the end of the last loop, or of the current loop if endless. With
// two Yoyo loops the last is loop 1, which is odd, so the final progress is 0, back at the start.
// Returns false if user code ended the tween on the way.
bool TweenScheduler::JumpToEnd(std::uint32_t slot) {
    Hot& h = H(slot);
    const std::uint32_t serial = h.serial;
    if (!(h.flags & kStarted)) {
        if (h.kind == Kind::Sequence) {
            h.flags |= kStarted;
            C(slot).fresh = true;
        } else {
            Begin(slot);
        }
    }
    const std::int32_t n = h.loops < 0 ? h.loop : h.loops - 1;
    h.loop = n;
    h.time = h.delay + static_cast<double>(h.duration) * (n + 1);
    h.pos = h.duration;
    if (h.kind == Kind::Sequence) {
        // Moves the children to their places without running the sequence's callback items or the
        // children's own callbacks.
        Walk(slot, PassPosition(h, slot, n, h.duration), false);
    } else {
        const bool back = h.loopType == LoopType::Yoyo && (n & 1);
        Apply(slot, n, Progress(h, slot, back ? 0.0 : 1.0));
    }
    if (!Alive(slot, serial)) return false;
    h.flags |= kDone;
    return true;
}

// Sequences ----------------------------------------------------------------------------------------

double TweenScheduler::PassPosition(const Hot& h, std::uint32_t slot, std::int32_t loop, double raw) const {
    const double len = h.duration;
    if (len <= kEps) return 0.0;
    // Odd Yoyo passes read the timeline backwards: with length 4, raw 1 becomes position 3. An
    // ease set on the sequence then bends the time its items see.
    const double p = (h.loopType == LoopType::Yoyo && (loop & 1)) ? len - raw : raw;
    // Linear (the default) keeps the time exact: items then start exactly where they are placed.
    if (h.ease == Ease::Linear && !(h.flags & kCurve)) return p;
    return Progress(h, slot, p / len) * len;
}

TweenScheduler::State TweenScheduler::GotoSequence(std::uint32_t slot, double t, bool callbacks) {
    Hot& h = H(slot);
    Cold& c = C(slot);
    const std::uint32_t serial = h.serial;
    h.time = t;
    const double play = t - h.delay;
    if (play + kEps < 0.0) {
        if (h.flags & kStarted) {
            h.loop = 0;
            h.flags &= ~kDone;
            Walk(slot, 0.0, false);
            // Rewinds the children silently. Walk clears fresh, so it is set again afterwards to
            // let callbacks at 0 fire when play starts over.
            c.fresh = true;
        }
        return State::Waiting;
    }
    if (!(h.flags & kStarted)) {
        h.flags |= kStarted;
        h.loop = 0;
        c.fresh = true;
    }
    const double len = h.duration;
    const bool forever = h.loops < 0;
    std::int32_t n = 0;
    double raw = len;
    bool done = false;
    if (len <= kEps) {
        // Passes without length cannot be counted, so an endless sequence stays on its current one
        // and the loop below has nothing to catch up.
        n = forever ? h.loop : h.loops - 1;
        done = !forever;
    } else {
        const double p = std::max(0.0, play);
        if (!forever && p + kEps >= len * h.loops) {
            n = h.loops - 1;
            done = true;
        } else {
            const double q = std::floor((p + kEps) / len);
            n = static_cast<std::int32_t>(std::min(q, 2.0e9));
            raw = std::clamp(p - q * len, 0.0, len);
        }
    }
    if (n < h.loop) {
        // Taken back across loops by a sequence around it: jump, no callbacks.
        h.loop = n;
        Walk(slot, PassPosition(h, slot, n, raw), false);
        h.flags &= ~kDone;
        return State::Playing;
    }
    // Every pass crossed runs to its end, so each callback fires once per pass.
    while (h.loop < n) {
        // With length 2, a step from time 1 to 5 finishes pass 0, plays pass 1 whole, and leaves
        // pass 2 at 1 for the last Walk.
        Walk(slot, PassPosition(h, slot, h.loop, len), callbacks);
        // Waiting makes Advance and Drive run no further callbacks for a sequence that has ended.
        if (!Alive(slot, serial)) return State::Waiting;
        ++h.loop;
        if (h.loopType != LoopType::Yoyo) {
            // Rewinds for the next pass without callbacks, then marks it fresh so that a callback
            // at 0 fires again. Yoyo needs neither, as its next pass walks back from where this
            // one stopped.
            Walk(slot, 0.0, false);
            if (!Alive(slot, serial)) return State::Waiting;
            c.fresh = true;
        }
    }
    Walk(slot, PassPosition(h, slot, n, raw), callbacks);
    if (!Alive(slot, serial)) return State::Waiting;
    h.flags = done ? (h.flags | kDone) : (h.flags & ~kDone);
    return done ? State::Done : State::Playing;
}

// Moves the cursor to a position on the timeline, firing the callbacks it crosses and giving each
// child its own local time. Going forward, items run in the order they were added, so the last one
// added wins when two write the same value.
void TweenScheduler::Walk(std::uint32_t slot, double position, bool callbacks) {
    Hot& h = H(slot);
    Cold& c = C(slot);
    const std::uint32_t serial = h.serial;
    const bool fresh = c.fresh;
    const double prev = c.cursor;
    // Going back, later items are undone first, so what an earlier item wrote wins.
    const bool backward = !fresh && position < prev;
    c.cursor = position;
    c.fresh = false;
    // Refuses additions while items run: a growing list could move the callback being called and
    // the item reference held here.
    h.flags |= kBusy;
    const std::size_t count = c.items.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Item& item = c.items[backward ? count - 1 - k : k];
        if (item.callback) {
            if (!callbacks) continue;
            const double at = item.start;
            // Half-open ranges stop a callback from firing twice at one point. Moving from 1 to 3
            // fires one at 3 but not one at 1, which fired on arrival; turning back from 3 does
            // not repeat it. A fresh pass includes its starting point.
            const bool passed = backward ? (position <= at && at < prev) : ((fresh || prev < at) && at <= position);
            if (!passed) continue;
            Call(item.callback);
        } else {
            const Hot* child = Find(item.slot, item.serial);
            if (!child) continue;
            double local = position - item.start;
            if (local < -kEps) {
                // A child not reached yet stays unstarted, so Begin reads its start value when its
                // turn comes. One that has played goes back to time 0.
                if (!(child->flags & kStarted)) continue;
                local = 0.0;
            }
            local = std::clamp(local, 0.0, static_cast<double>(item.length));
            // A finished child stays at its full length for the rest of the pass; driving it again
            // would repeat its OnUpdate and overwrite values written by other items.
            if ((child->flags & kStarted) && local == child->time) continue;
            Drive(item.slot, local, callbacks);
        }
        if (!Alive(slot, serial)) return;
    }
    h.flags &= ~kBusy;
}

// The counterpart of Advance for children. It does not finish a child that is done, because the
// sequence may rewind and play it again; comparing with wasDone fires OnComplete only on arrival
// at the end.
void TweenScheduler::Drive(std::uint32_t slot, double t, bool callbacks) {
    Hot& h = H(slot);
    const std::uint32_t serial = h.serial;
    if (!GuardsAlive(h)) return Finish(slot, End::Silent);
    const bool wasDone = h.flags & kDone;
    const State state = Goto(slot, t, callbacks);
    if (state == State::Waiting || !callbacks || !Alive(slot, serial)) return;
    if (h.flags & kOnUpdate) {
        Call(C(slot).onUpdate);
        if (!Alive(slot, serial)) return;
    }
    if (state == State::Done && !wasDone && (h.flags & kOnComplete)) Call(C(slot).onComplete);
}

TweenScheduler::Hot* TweenScheduler::FindSequence(std::uint32_t slot, std::uint32_t serial) const {
    Hot* s = Find(slot, serial);
    if (!s || s->kind != Kind::Sequence) return nullptr;
    if (s->flags & kBusy) {
        Log::Warning("Sequence: cannot add to a sequence from inside its own items; ignored");
        return nullptr;
    }
    return s;
}

void TweenScheduler::AddTween(std::uint32_t seqSlot, std::uint32_t seqSerial, float at, bool join, Tween tween) {
    Hot* s = FindSequence(seqSlot, seqSerial);
    if (!s) return;
    Hot* t = Find(tween.Slot(), tween.Serial());
    if (!t) {
        Log::Warning("Sequence: the tween to add has ended (or was never started); ignored");
        return;
    }
    if (t->parent) {
        Log::Warning("Sequence: the tween is already in a sequence; ignored");
        return;
    }
    // Climbs from the receiving sequence through its parents, so adding an outer sequence to one
    // nested inside it is caught too.
    for (std::uint32_t p = seqSlot; p; p = H(p).parent)
        if (p == tween.Slot()) {
            Log::Warning("Sequence: a sequence cannot contain itself; ignored");
            return;
        }
    if (t->flags & kStarted) {
        Log::Warning("Sequence: the tween has already started playing; ignored");
        return;
    }
    if (t->loops < 0) {
        Log::Warning("Sequence: a tween looping for ever plays once inside a sequence");
        t->loops = 1;
    }
    // Delay 0.5, duration 1 and 2 loops take 2.5 seconds; placed at 1, the item stretches the
    // sequence to at least 3.5. The length is fixed here, so set the child's delay and loops
    // before adding it.
    const double length = t->delay + static_cast<double>(t->duration) * t->loops;
    Cold& c = C(seqSlot);
    // A join shares the start of the item added last; otherwise a negative time means the current
    // end of the sequence.
    const float start = join ? c.lastStart : at < 0.0f ? s->duration : at;
    c.items.push_back({{}, tween.Slot(), tween.Serial(), start, static_cast<float>(length)});
    t->parent = seqSlot;
    t->time = 0.0;
    // The child now follows its sequence's pause state, and SetPaused could no longer clear a flag
    // left here.
    t->flags &= ~kPaused;
    --_topLevel;
    c.lastStart = start;
    s->duration = std::max(s->duration, start + static_cast<float>(length));
}

void TweenScheduler::AddCallback(std::uint32_t seqSlot, std::uint32_t seqSerial, float at, TweenCallback fn) {
    Hot* s = FindSequence(seqSlot, seqSerial);
    if (!s || !fn) return;
    Cold& c = C(seqSlot);
    const float start = at < 0.0f ? s->duration : at;
    c.items.push_back({std::move(fn), 0, 0, start, 0.0f});
    // A tween joined next starts together with this callback.
    c.lastStart = start;
    s->duration = std::max(s->duration, start);
}

void TweenScheduler::AddInterval(std::uint32_t seqSlot, std::uint32_t seqSerial, float seconds, bool prepend) {
    Hot* s = FindSequence(seqSlot, seqSerial);
    if (!s || !(seconds > 0.0f)) return;
    Cold& c = C(seqSlot);
    if (prepend) {
        // Everything already placed moves back by the gap, including the start that a later join
        // will use.
        for (Item& item : c.items) item.start += seconds;
        c.lastStart += seconds;
    } else {
        // A join after an appended gap starts where the gap begins: with duration 2 and a gap of
        // 0.5, it starts at 2 while the sequence grows to 2.5.
        c.lastStart = s->duration;
    }
    s->duration += seconds;
}

}  // namespace platform
