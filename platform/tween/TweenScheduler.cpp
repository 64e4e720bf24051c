/*
 * Drives a world's tweens from one phase hook: each Update moves due entries from the pending list
 * to the active list, then steps them. Advance goes through Goto, which reads start values in
 * Begin on first play and writes through Apply; a sequence instead goes through GotoSequence and
 * Walk, which drives its items with Drive and so back into Goto. A tween is a slot plus a serial
 * number, its data split over hot, warm and cold records, and a zero serial means ended. User
 * callbacks may end any tween, so code that goes on after a call to one checks the serial again.
 * Finish clears the serial at once but leaves the slot's storage in the graveyard while a callback
 * is on the stack.
 */
#include "platform/tween/TweenScheduler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// Slack for time comparisons: a sum of frame steps that lands a hair short of a loop's end counts
// as having reached it, instead of costing one more frame.
constexpr double kEps = TweenScheduler::kEps;
// Made after `mark` was taken (serials wrap, so compare by difference).
bool NewerThan(std::uint32_t serial, std::uint32_t mark) { return static_cast<std::int32_t>(serial - mark) > 0; }

// The glm::quat constructor takes w first, while the vec4 form kept in the warm record is x, y, z,
// w.
glm::quat Q(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 V(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Exact at both ends: k = 0 gives a, k = 1 gives b.
template <class T>
T Mix(T a, T b, float k) {
    // Writing this as a + (b - a) * k could miss b by a rounding error at k = 1. Values outside
    // 0..1 extrapolate: from 0 to 10 with k = 1.1 gives 11, as overshooting eases expect.
    return a * (1.0f - k) + b * k;
}

// Does not choose the shorter arc itself. Begin has already passed b through Shortest, and an
// Incremental shift turns a and b alike, so their dot product stays non-negative.
glm::quat Slerp(glm::quat a, glm::quat b, float k) {
    if (k == 0.0f) return a;
    if (k == 1.0f) return b;
    const float c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    // Nearly equal orientations make sin(theta) close to zero, and the division below would lose
    // its precision. Over so small an angle a normalized linear mix is as good.
    if (c > 0.9995f) return glm::normalize(Mix(a, b, k));
    // Works for k outside [0, 1] too, which overshooting eases need.
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    return (a * (std::sin((1.0f - k) * theta) / s)) + (b * (std::sin(k * theta) / s));
}

// Turns n times as far about the same axis: 90 degrees with n = 3 gives 270. A rotation of almost
// no angle has no usable axis, so it yields the identity.
glm::quat PowQ(glm::quat q, std::int32_t n) {
    const float angle = glm::angle(q);
    if (angle < 1e-7f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(angle * static_cast<float>(n), glm::axis(q));
}

// q and -q are the same orientation, but interpolating between opposite signs takes the long way
// round.
glm::quat Shortest(glm::quat from, glm::quat to) { return glm::dot(from, to) < 0.0f ? -to : to; }

glm::vec3 V3(glm::vec4 v) { return glm::vec3(v); }

// The eases most tweens use, spelled out so the update loop needs no call for them.
inline float EaseInLoop(Ease ease, float u) {
    // These shortcuts must give what Evaluate gives, because the same tween reaches Evaluate
    // through Progress whenever Update hands it to Advance. OutQuad at u = 0.5 is 0.5 * 1.5 =
    // 0.75.
    if (ease == Ease::OutQuad) return u * (2.0f - u);
    if (ease == Ease::Linear) return u;
    return Evaluate(ease, u);
}

}  // namespace

// Lifetime -----------------------------------------------------------------------------------------

TweenScheduler::TweenScheduler(World& world)
    : _world(&world), _hook(world.AddPhaseHook(Phase::Tweens, [this] { Update(Time::DeltaTime()); })) {}

// Callbacks are dropped unrun: the world and its objects are gone.
TweenScheduler::~TweenScheduler() {
    // The hook's lambda holds this scheduler's address, so it must be gone before the members are.
    _world->RemovePhaseHook(_hook);
    // Cleared only when it names this world; an entry that belongs to another world's scheduler
    // stays.
    if (s_newest.world == _world) s_newest = kNoNewest;
}

// Handles carry no world, so they are looked up in the current scheduler. Null means there is no
// scheduler or the tween has ended; otherwise the slot's high bits pick the chunk.
TweenScheduler::Chunk* TweenScheduler::ChunkLookedUp(std::uint32_t slot, std::uint32_t serial) {
    TweenScheduler* s = Current();
    return s && s->Find(slot, serial) ? s->_chunks[slot >> kChunkBits].get() : nullptr;
}

// The records were made with placement new in raw storage, so they are destroyed by hand, and just
// the first `built` of them exist.
TweenScheduler::Chunk::~Chunk() {
    for (std::uint32_t i = 0; i < built; ++i) {
        hot[i].~Hot();
        setters[i].~FloatSetter();
        warm[i].~Warm();
        cold[i].~Cold();
    }
}

// Constructs records up to and including `index`, going on from where the last call stopped, so a
// new chunk does not pay for all its records at once.
void TweenScheduler::Chunk::BuildTo(std::uint32_t index) {
    for (; built <= index; ++built) {
        new (hot.At(built)) Hot();
        new (setters.At(built)) FloatSetter();
        new (warm.At(built)) Warm();
        new (cold.At(built)) Cold();
    }
}

// Adds one slot at the high-water mark. Chunks are held by pointer, so records keep their address
// when the chunk list grows; that is what lets other methods hold a Hot& or Cold& across callbacks
// that create tweens.
std::uint32_t TweenScheduler::Grow() {
    // Slot 0 is never handed out, so the first chunk comes with the first tween.
    if (_highWater >= _chunks.size() * kChunkSize) _chunks.push_back(std::unique_ptr<Chunk>(new Chunk));
    _chunks.back()->BuildTo(_highWater & (kChunkSize - 1));
    return _highWater++;
}

void TweenScheduler::Free(std::uint32_t slot) {
    // Callables go now, with what they captured; the rest is reset when the slot is taken again.
    const Hot& h = H(slot);
    Cold& c = C(slot);
    // Kind and flags say which callables can be filled, so the rest are left alone. This depends
    // on SetCallback keeping each flag in step with its record.
    if (h.kind == Kind::FloatSetter) Setter(slot).Reset();
    if (h.flags & kOnComplete) W(slot).onComplete.Reset();
    if (h.flags & kOnUpdate) c.onUpdate.Reset();
    if (h.flags & kOnKill) c.onKill.Reset();
    if (h.kind == Kind::Sequence) c.items.clear();  // keeps its capacity for the next sequence here
    // From here the slot can be handed out again. Finish has already cleared the serial, so old
    // handles do not match.
    _free.push_back(slot);
}

// The entry is popped before Free, because destroying a captured object may run code that ends
// further tweens and changes this list.
void TweenScheduler::FlushGraveyard() {
    while (!_graveyard.empty()) {
        const std::uint32_t slot = _graveyard.back();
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
        // Only the outermost call flushes. If an OnComplete kills a tween that has an OnKill, the
        // depth goes 1, 2, 1, 0, and both slots are freed at the 0.
        if (--s._depth == 0) s.FlushGraveyard();
    }
};

// Runs the callable in place, inside the tween's own record. The guard has to exist before the
// call, so that a callback ending its own tween sends the slot to the graveyard.
template <class F>
void TweenScheduler::Call(F& fn) {
    DepthGuard guard(*this);
    fn();
}

void TweenScheduler::CallSetter(std::uint32_t slot, float value) {
    DepthGuard guard(*this);
    Setter(slot)(value);
}

// Creation and settings ----------------------------------------------------------------------------

Tween TweenScheduler::CreateAfterMakingRoom(Kind kind, void* target, ObjectHandle owner, glm::vec4 to, float duration,
                                            float from) {
    // The slow path of creation: CreateInRoom relies on a free slot and an unused pending entry
    // being there.
    MakeRoom();
    return CreateInRoom(kind, target, owner, to, duration, from);
}

// On return there is at least one free slot and one unused pending entry. `_pending` is sized
// storage of which the first `_pendingCount` entries are in use.
void TweenScheduler::MakeRoom() {
    if (_free.empty()) _free.push_back(Grow());
    if (_pendingCount == _pending.size()) {
        // Tweens started and killed between updates leave entries behind: drop them before growing.
        const auto end = std::remove_if(_pending.begin(), _pending.begin() + _pendingCount, [this](const Pending& p) {
            return H(p.tween.Slot()).serial != p.tween.Serial();
        });
        // With 64 entries of which 10 are stale, the count falls to 54 and nothing is resized;
        // with none stale the storage doubles to 128. remove_if keeps the order, which Update
        // needs because it stops at the first entry that is not yet due.
        _pendingCount = static_cast<std::size_t>(end - _pending.begin());
        if (_pendingCount == _pending.size()) _pending.resize(std::max<std::size_t>(64, 2 * _pending.size()));
        _pendingRoom = _pending.size();
    }
}

// A sequence starts with zero duration and grows as items are added. The timeline fields are set
// here because the slot may have held another sequence, and Free clears just its item list.
Sequence TweenScheduler::CreateSequence() {
    const Tween t = Create(Kind::Sequence, nullptr, {}, glm::vec4(0.0f), 0.0f);
    H(t.Slot()).ease = Ease::Linear;
    Cold& c = C(t.Slot());
    c.lastStart = 0.0f;
    c.cursor = 0.0;
    c.fresh = true;
    return Sequence(t.Slot(), t.Serial());
}

// Marks `to` as Euler degrees rather than a quaternion; Begin converts it when the tween starts
// playing.
void TweenScheduler::SetEulerTarget(Tween t) {
    if (Hot* h = Find(t.Slot(), t.Serial())) h->flags |= kEulerTarget;
}

void TweenScheduler::SetSetter(Tween t, FloatSetter&& setter) {
    if (Find(t.Slot(), t.Serial())) Setter(t.Slot()) = std::move(setter);
}

void TweenScheduler::SetCurve(std::uint32_t slot, std::uint32_t serial, const AnimationCurve& curve) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    if (curve.Empty()) {
        Log::Warning("Tween SetEase: the curve has no keys; easing unchanged");
        return;
    }
    C(slot).curve = curve;  // copy-assign: reuses the slot's key storage
    // With this flag Progress uses the curve in place of the ease, and Update's short path leaves
    // the tween to Advance.
    h->flags |= kCurve;
}

void TweenScheduler::SetDelay(std::uint32_t slot, std::uint32_t serial, float seconds) {
    Hot* h = Find(slot, serial);
    // Once playing, its delay is behind it.
    if (!h || (h->flags & kStarted)) return;
    // Negative values and NaN fail the comparison and become 0.
    const float delay = seconds > 0.0f ? seconds : 0.0f;
    // While waiting, pos runs from -delay up to 0. Changing the delay shifts pos by the
    // difference, so time already waited still counts: with delay 1 and pos -0.75, a new delay of
    // 2 gives -0.75 + 1 - 2 = -1.75.
    h->pos += Delay(*h, slot) - delay;
    W(slot).delay = delay;
    h->flags |= kDelay;
}

void TweenScheduler::SetLoops(std::uint32_t slot, std::uint32_t serial, int loops, LoopType type) {
    if (Hot* h = Find(slot, serial)) {
        h->loops = loops < 0 ? -1 : std::max(loops, 1);
        h->loopType = type;
    }
}

void TweenScheduler::SetRelative(std::uint32_t slot, std::uint32_t serial) {
    if (Hot* h = Find(slot, serial)) h->flags |= kRelative;
}

void TweenScheduler::SetTarget(std::uint32_t slot, std::uint32_t serial, ObjectHandle target) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    W(slot).object = target;
    // The flag marks a target other than the owner. Update's short path checks the owner alone, so
    // flagged tweens must go through Advance.
    h->flags = target == h->owner ? (h->flags & ~kOwnTarget) : (h->flags | kOwnTarget);
}

void TweenScheduler::SetCallback(std::uint32_t slot, std::uint32_t serial, Callback which, TweenCallback&& fn) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    // The record is filled first and then tested, so the flag is set exactly when there is
    // something to call. Storing an empty callback thus removes the old one.
    Record(slot, which) = std::move(fn);
    h->flags = Record(slot, which) ? (h->flags | CallbackFlag(which)) : (h->flags & ~CallbackFlag(which));
}

// Items in a sequence ignore this: the sequence drives them, and a paused item would fall out of
// step with it.
void TweenScheduler::SetPaused(std::uint32_t slot, std::uint32_t serial, bool paused) {
    if (Hot* h = Find(slot, serial); h && !(h->flags & kNested))
        h->flags = paused ? (h->flags | kPaused) : (h->flags & ~kPaused);
}

// Queries ------------------------------------------------------------------------------------------

bool TweenScheduler::IsActive(std::uint32_t slot, std::uint32_t serial) const {
    // A tween whose target has died keeps its serial until the next step finishes it; the second
    // test makes it read inactive in the meantime.
    return Find(slot, serial) && GuardsAlive(slot);
}

bool TweenScheduler::IsPlaying(std::uint32_t slot, std::uint32_t serial) const {
    // Climbs from an item through its parents to the outermost sequence; a pause at any level on
    // the way means not playing.
    if (!IsActive(slot, serial)) return false;
    for (;;) {
        const Hot& h = H(slot);
        if (h.flags & kPaused) return false;
        if (!(h.flags & kNested)) return true;
        slot = W(slot).parent;
    }
}

bool TweenScheduler::IsComplete(std::uint32_t slot, std::uint32_t serial) const {
    const Hot* h = Find(slot, serial);
    return h && (h->flags & kDone);
}

float TweenScheduler::Elapsed(std::uint32_t slot, std::uint32_t serial, bool includeLoops) const {
    const Hot* h = Find(slot, serial);
    if (!h) return 0.0f;
    // pos is negative during the delay and then counts as 0. With duration 2, loop 1 and pos 0.5
    // the result is 2.5 with loops and 0.5 without.
    double played = std::max(0.0, h->pos);
    if (includeLoops) played += h->duration * h->loop;
    return static_cast<float>(played);
}

float TweenScheduler::Duration(std::uint32_t slot, std::uint32_t serial, bool includeLoops) const {
    const Hot* h = Find(slot, serial);
    if (!h) return 0.0f;
    if (!includeLoops) return static_cast<float>(h->duration);
    if (h->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(h->duration * h->loops);
}

bool TweenScheduler::IsTweening(ObjectHandle target) const {
    // A null target has to be refused, as it would otherwise match tweens that have no target. The
    // scan covers every slot handed out so far, so its cost follows the highest number of tweens
    // ever alive together.
    if (!target) return false;
    for (std::uint32_t slot = 1; slot < _highWater; ++slot)
        if (H(slot).serial && ObjectOf(slot) == target && GuardsAlive(slot)) return true;
    return false;
}

// Ending -------------------------------------------------------------------------------------------

void TweenScheduler::Kill(std::uint32_t slot, std::uint32_t serial, bool complete) {
    Hot* h = Find(slot, serial);
    if (!h) return;
    // A dead target means the end value must not be written, even when completion was asked for.
    if (!GuardsAlive(slot)) return Finish(slot, End::Silent);
    // Already at the end: from inside its own OnComplete, Kill(true) must not run it again.
    if (complete && !(h->flags & kDone)) {
        // Writing the end value can run a user setter that ends this tween; then there is nothing
        // left to finish.
        if (!JumpToEnd(slot)) return;
        if (h->flags & kOnComplete) {
            Call(W(slot).onComplete);
            if (!Alive(slot, serial)) return;
        }
    }
    Finish(slot, End::Killed);
}

int TweenScheduler::Kill(ObjectHandle target, bool complete) {
    if (!target) return 0;
    // Callbacks run by these kills may start new tweens on the same target. Those have serials
    // past the mark and are left alone, or a callback that restarts its tween would see it killed
    // too. The difference survives wrapping: mark 4294967295 and serial 1 differ by 2.
    const std::uint32_t mark = s_serial;
    int killed = 0;
    // Whole tweens and sequences first, then what is left of the target inside other sequences.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t slot = 1; slot < _highWater; ++slot) {
            const Hot& h = H(slot);
            if (!h.serial || NewerThan(h.serial, mark) || ObjectOf(slot) != target ||
                !(h.flags & kNested) != (pass == 0))
                continue;
            // A sequence counts as one: its items end with it in the first pass, so the second
            // pass no longer finds them.
            ++killed;
            Kill(slot, h.serial, complete);
        }
    }
    return killed;
}

// Items inside sequences are skipped here because Finish ends them along with their sequence.
int TweenScheduler::KillAll(bool complete) {
    const std::uint32_t mark = s_serial;
    int killed = 0;
    for (std::uint32_t slot = 1; slot < _highWater; ++slot) {
        const Hot& h = H(slot);
        if (!h.serial || (h.flags & kNested) || NewerThan(h.serial, mark)) continue;
        ++killed;
        Kill(slot, h.serial, complete);
    }
    return killed;
}

void TweenScheduler::Finish(std::uint32_t slot, End how) {
    Hot& h = H(slot);
    if (!h.serial) return;
    const std::uint32_t serial = h.serial;
    // Cleared before any callback, so a Kill from inside OnKill finds nothing to end twice. An
    // entry left in `_active` now fails its serial check, and Update drops it.
    h.serial = 0;  // every handle reads it as ended from here on
    if (s_newest.handle == Key(slot, serial)) s_newest = kNoNewest;
    // An item was taken out of this count when AddTween nested it.
    if (!(h.flags & kNested)) --_topLevel;
    // The usual start-and-kill pattern leaves nothing behind in the pending list.
    if (_pendingCount > 0 && _pending[_pendingCount - 1].tween == Tween(slot, serial)) --_pendingCount;
    if (h.kind == Kind::Sequence) {
        // Nothing can be added to an ended sequence, so the list holds still.
        auto& items = C(slot).items;
        // Items end first and in the same way, so on a kill their OnKill callbacks run before the
        // sequence's own.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].callback && Find(items[i].slot, items[i].serial)) Finish(items[i].slot, how);
    }
    if (how == End::Killed && (h.flags & kOnKill)) Call(C(slot).onKill);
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
    // Moves on by at least one even if the frame counter has not: with the last frame 5 and a
    // counter still at 5, this is frame 6, and tweens stamped 5 become due.
    const std::int64_t frame = std::max(Time::FrameCount(), _lastFrame + 1);
    _lastFrame = frame;

    std::size_t ready = 0;
    // Entries are in creation order, so the first one not due ends the search. An entry stamped 3
    // waits during frame 3 and is taken in frame 4.
    while (ready < _pendingCount && _pending[ready].frame < frame) {
        const Pending p = _pending[ready++];
        // Tweens that ended or joined a sequence while pending are dropped here.
        if (Hot* h = Find(p.tween.Slot(), p.tween.Serial()); h && !(h->flags & kNested))
            _active.push_back({h, p.tween.Slot(), p.tween.Serial()});
    }
    std::copy(_pending.begin() + static_cast<std::ptrdiff_t>(ready),
              _pending.begin() + static_cast<std::ptrdiff_t>(_pendingCount), _pending.begin());
    _pendingCount -= ready;

    _updating = true;
    // Clears the flag on every way out, also when a callback throws; otherwise later updates would
    // be ignored.
    struct Updating {
        bool& flag;
        ~Updating() { flag = false; }
    } updating{_updating};

    // A zero, negative or NaN dt steps by nothing, so time does not run backwards here.
    const double step = dt > 0.0f ? dt : 0.0;
    bool holes = false;
    // Tweens of one owner often sit side by side (a panel's fields); its liveness is looked up once
    // per run of them, and looked up again after any user code, which may destroy objects.
    std::uint64_t checked = 0;  // the null handle guards nothing: alive
    bool checkedAlive = true;
    // Tweens started meanwhile wait in the pending list: the list holds still during the walk.
    Entry* const entries = _active.data();
    const std::size_t count = _active.size();
    constexpr std::uint16_t kFastMask = kFloat | kStarted | kNested | kPaused | kOnUpdate | kCurve | kOwnTarget;
    for (std::size_t i = 0; i < count; ++i) {
        // Records of tweens made apart are scattered; ask for them ahead of use.
        if (i + 16 < count) __builtin_prefetch(entries[i + 16].hot);
        const Entry e = entries[i];
        Hot& h = *e.hot;
        if (h.serial != e.serial) {
            holes = true;
            continue;
        }
        // A float tween inside one loop, with no callback but its setter: the bulk of a busy frame,
        // kept short.
        if ((h.flags & kFastMask) == (kFloat | kStarted)) {
            // Gets here only with kFloat and kStarted set and the other mask bits clear. Started
            // matters because Begin has then filled `from` and `inverse`.
            const double d = h.duration;
            double pos = h.pos + step;
            std::int32_t loop = h.loop;
            bool fast = true;
            if (pos + kEps >= d) {
                // Into the next loop, not past the last one: still no division by the loop length.
                fast = pos + kEps < 2.0 * d && d > kEps && (h.loops < 0 || loop + 1 < h.loops);
                pos = std::max(0.0, pos - d);
                ++loop;
            }
            if (const auto owner = std::bit_cast<std::uint64_t>(h.owner); owner != checked) {
                checked = owner;
                checkedAlive = !h.owner || ObjectTable::IsAlive(h.owner);
            }
            // pos and loop are stored only once the short path is accepted. Otherwise Advance
            // below starts from the old values, and it also ends a tween whose owner has died.
            if (fast && checkedAlive) {
                h.pos = pos;
                h.loop = loop;
                // Backwards in odd Yoyo loops, without a branch: which tweens are odd is a coin toss.
                const float back = (h.loopType == LoopType::Yoyo) & loop ? 1.0f : 0.0f;
                // With back = 1 this is 1 - pos / duration: a quarter into an odd Yoyo loop gives
                // 1 - 0.25 = 0.75.
                const float u = back + static_cast<float>(pos) * h.inverse * (1.0f - 2.0f * back);
                // The ease first: nothing else is live across its call.
                const float k = EaseInLoop(h.ease, u);
                float a = h.from;
                float b = h.to;
                if (h.loopType == LoopType::Incremental && loop > 0) {
                    // From 0 to 10, loop 2 runs from 20 to 30. Apply shifts by the same rule, and
                    // the two must agree or the value would jump when a tween changes path.
                    const float by = (b - a) * static_cast<float>(loop);
                    a += by;
                    b += by;
                }
                const float value = Mix(a, b, k);
                if (h.kind == Kind::FloatField) {
                    *static_cast<float*>(h.target) = value;
                    continue;
                }
                CallSetter(e.slot, value);
                // User code ran: it may have destroyed objects or ended this tween.
                checked = 0;
                checkedAlive = true;
                if (h.serial != e.serial) holes = true;
                continue;
            }
        }
        // A nested tween may still be listed if it was active before it joined a sequence; it is
        // swept out below. A paused one keeps its place.
        if (h.flags & (kNested | kPaused)) {
            if (h.flags & kNested) holes = true;
            continue;
        }
        Advance(e.slot, step);
        checked = 0;
        checkedAlive = true;
        if (h.serial != e.serial) holes = true;
    }
    if (holes)
        std::erase_if(_active, [](const Entry& e) { return e.hot->serial != e.serial || (e.hot->flags & kNested); });
}

// One step of a top-level tween: move and write, then OnUpdate, OnComplete and the end, in that
// order. Each callback may end the tween, hence the check after each.
void TweenScheduler::Advance(std::uint32_t slot, double dt) {
    Hot& h = H(slot);
    const std::uint32_t serial = h.serial;
    if (!GuardsAlive(slot)) return Finish(slot, End::Silent);
    State state = State::Playing;
    const double pos = h.pos + dt;
    if (h.kind != Kind::Sequence && (h.flags & kStarted) && pos + kEps < h.duration) {
        // Within the same loop: no loop arithmetic, the common case of every running tween.
        h.pos = pos;
        float u = static_cast<float>(pos / h.duration);
        if (h.loopType == LoopType::Yoyo && (h.loop & 1)) u = 1.0f - u;
        Apply(slot, h.loop, Progress(h, slot, u));
    } else {
        // Goto counts time from before the delay, so it is given the absolute time. It handles the
        // first start, loop changes, the end and all sequences.
        state = Goto(slot, TimeOf(h, slot) + dt, true);
    }
    if (state == State::Waiting || !Alive(slot, serial)) return;
    if (h.flags & kOnUpdate) {
        Call(C(slot).onUpdate);
        if (!Alive(slot, serial)) return;
    }
    if (state != State::Done) return;
    if (h.flags & kOnComplete) {
        Call(W(slot).onComplete);
        if (!Alive(slot, serial)) return;
    }
    // Reaching the end is also End::Killed, so OnKill runs after OnComplete; End::Silent is for
    // dead targets.
    Finish(slot, End::Killed);
}

float TweenScheduler::Progress(const Hot& h, std::uint32_t slot, double u) const {
    if (h.flags & kCurve) {
        const AnimationCurve& curve = C(slot).curve;
        // Maps 0..1 onto the curve's own key range: with keys from time 1 to 3, u = 0.5 reads the
        // curve at 2.
        const double t = curve.StartTime() + (curve.EndTime() - curve.StartTime()) * u;
        return curve.Evaluate(static_cast<float>(t));
    }
    return Evaluate(h.ease, static_cast<float>(u));
}

// Places a tween at absolute time t, forwards or backwards, which lets a sequence rewind its
// items. Waiting tells callers to run no callbacks.
TweenScheduler::State TweenScheduler::Goto(std::uint32_t slot, double t, bool callbacks) {
    Hot& h = H(slot);
    if (h.kind == Kind::Sequence) return GotoSequence(slot, t, callbacks);
    const double play = t - Delay(h, slot);
    if (play + kEps < 0.0) {
        // Before its start: untouched until it has started once, then back at its start value.
        h.pos = play;
        if (h.flags & kStarted) {
            h.loop = 0;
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
    // A tween of no length lands on its last loop at once. Looping for ever it never finishes, and
    // its end value is written on each step.
    if (d <= kEps) {
        n = forever ? 0 : h.loops - 1;
        done = !forever;
    } else {
        const double p = std::max(0.0, play);
        if (!forever && p + kEps >= d * h.loops) {
            n = h.loops - 1;
            done = true;
        } else {
            // With duration 1, p = 2.25 gives loop 2 and pos 0.25. The slack lets p just under 2
            // count as loop 2; p - q * d is then slightly negative, so the clamp brings it to 0.
            const double q = std::floor((p + kEps) / d);
            // Capped so that a very large quotient still fits the 32-bit loop number.
            n = static_cast<std::int32_t>(std::min(q, 2.0e9));
            h.pos = std::clamp(p - q * d, 0.0, d);
            u = h.pos / d;
        }
    }
    // This holds at the end too: two Yoyo loops finish on n = 1 with u = 0, which is the start
    // value.
    if (h.loopType == LoopType::Yoyo && (n & 1)) u = 1.0 - u;
    h.loop = n;
    h.flags = done ? (h.flags | kDone) : (h.flags & ~kDone);
    Apply(slot, n, Progress(h, slot, u));
    return done ? State::Done : State::Playing;
}

void TweenScheduler::Begin(std::uint32_t slot) {
    Hot& h = H(slot);
    Warm& w = W(slot);
    // Begin must run once per tween: for relative tweens it adds the start value into the stored
    // end value, and a second run would add it again.
    h.flags |= kStarted;
    h.inverse = h.duration > kEps ? static_cast<float>(1.0 / h.duration) : 0.0f;
    const bool relative = h.flags & kRelative;
    // Meaningful for the transform kinds alone; for field kinds `target` points at the float or
    // colour itself, and those cases do not touch tr.
    auto* tr = static_cast<Transform*>(h.target);
    auto read3 = [&](glm::vec3 v) {
        w.from = glm::vec4(v, 0.0f);
        if (relative) w.to += w.from;
    };
    switch (h.kind) {
        case Kind::FloatSetter:
            if (relative) h.to += h.from;
            break;
        case Kind::FloatField:
            h.from = *static_cast<float*>(h.target);
            if (relative) h.to += h.from;
            break;
        case Kind::ColorField:
            w.from = *static_cast<glm::vec4*>(h.target);
            if (relative) w.to += w.from;
            break;
        case Kind::Position:
            read3(tr->Position());
            break;
        case Kind::LocalPosition:
            read3(tr->LocalPosition());
            break;
        case Kind::Scale:
            read3(tr->LocalScale());
            break;
        case Kind::LocalEuler:
            read3(tr->LocalEulerAngles());
            break;
        case Kind::LocalRotation: {
            const glm::quat from = tr->LocalRotation();
            glm::quat to = (h.flags & kEulerTarget) ? Transform::EulerToQuat(V3(w.to)) : Q(w.to);
            // Multiplying on the right applies the given turn in the start orientation's own axes.
            if (relative) to = from * to;
            w.from = V(from);
            w.to = V(Shortest(from, glm::normalize(to)));
            break;
        }
        case Kind::LookAt: {
            const glm::quat from = tr->Rotation();
            glm::quat to = from;
            glm::vec3 dir = V3(w.to) - tr->Position();
            // A target at the transform's own position gives no direction, so the end stays equal
            // to the start and nothing turns.
            if (glm::dot(dir, dir) > 1e-12f) {
                dir = glm::normalize(dir);
                // Same up-axis rule as Transform::LookAt.
                const glm::vec3 up = std::abs(dir.y) > 0.99999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
                to = glm::quatLookAtLH(dir, up);
            }
            w.from = V(from);
            w.to = V(Shortest(from, to));
            break;
        }
        case Kind::Sequence:
            break;
    }
}

void TweenScheduler::Apply(std::uint32_t slot, std::int32_t loop, float k) {
    Hot& h = H(slot);
    const bool shift = loop > 0 && h.loopType == LoopType::Incremental;
    // Float kinds first: they never leave the hot record.
    if (h.flags & kFloat) {
        float a = h.from;
        float b = h.to;
        if (shift) {
            const float by = (b - a) * static_cast<float>(loop);
            a += by;
            b += by;
        }
        const float v = Mix(a, b, k);
        if (h.kind == Kind::FloatField)
            *static_cast<float*>(h.target) = v;
        else
            CallSetter(slot, v);
        return;
    }
    const Warm& w = W(slot);
    glm::vec4 a = w.from;
    glm::vec4 b = w.to;
    if (shift) {
        if (h.kind == Kind::LocalRotation || h.kind == Kind::LookAt) {
            // The turn from a to b, repeated `loop` times and put in front of both ends: for 0 to
            // 90 degrees in loop 2 the step is 180, so the loop runs from 180 to 270. Rotations
            // cannot be shifted by adding components.
            const glm::quat step = PowQ(Q(b) * glm::inverse(Q(a)), loop);
            a = V(step * Q(a));
            b = V(step * Q(b));
        } else {
            const glm::vec4 by = (b - a) * static_cast<float>(loop);
            a += by;
            b += by;
        }
    }
    auto* tr = static_cast<Transform*>(h.target);
    switch (h.kind) {
        case Kind::ColorField:
            *static_cast<glm::vec4*>(h.target) = Mix(a, b, k);
            break;
        case Kind::Position:
            tr->SetPosition(V3(Mix(a, b, k)));
            break;
        case Kind::LocalPosition:
            tr->SetLocalPosition(V3(Mix(a, b, k)));
            break;
        case Kind::Scale:
            tr->SetLocalScale(V3(Mix(a, b, k)));
            break;
        case Kind::LocalEuler:
            tr->SetLocalEulerAngles(V3(Mix(a, b, k)));
            break;
        case Kind::LocalRotation:
            tr->SetLocalRotation(Slerp(Q(a), Q(b), k));
            break;
        case Kind::LookAt:
            tr->SetRotation(Slerp(Q(a), Q(b), k));
            break;
        case Kind::FloatField:
        case Kind::FloatSetter:
        case Kind::Sequence:
            break;
    }
}

// Writes the final value without passing through the loops between. Returns false if user code run
// by that write ended the tween.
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
    // A tween looping for ever has no last loop, so it goes to the end of the current one.
    const std::int32_t n = h.loops < 0 ? h.loop : h.loops - 1;
    h.loop = n;
    h.pos = h.duration;
    if (h.kind == Kind::Sequence) {
        // Callbacks inside the sequence are off here: its items jump to their places unannounced.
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
    // On an odd Yoyo pass the timeline is read from its end: length 2 and raw 0.5 give 1.5.
    const double p = (h.loopType == LoopType::Yoyo && (loop & 1)) ? len - raw : raw;
    // Linear (the default) keeps the time exact: items then start exactly where they are placed.
    if (h.ease == Ease::Linear && !(h.flags & kCurve)) return p;
    // The sequence's ease bends its whole timeline. An overshooting ease can give a position
    // outside 0..length; Walk clamps the local time of items.
    return Progress(h, slot, p / len) * len;
}

TweenScheduler::State TweenScheduler::GotoSequence(std::uint32_t slot, double t, bool callbacks) {
    Hot& h = H(slot);
    Cold& c = C(slot);
    const std::uint32_t serial = h.serial;
    const double play = t - Delay(h, slot);
    if (play + kEps < 0.0) {
        h.pos = play;
        if (h.flags & kStarted) {
            h.loop = 0;
            h.flags &= ~kDone;
            // Items that had started go back to their start values, and `fresh` then lets
            // callbacks placed at 0 run on the next play.
            Walk(slot, 0.0, false);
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
        h.pos = raw;
        Walk(slot, PassPosition(h, slot, n, raw), false);
        h.flags &= ~kDone;
        return State::Playing;
    }
    // Every pass crossed runs to its end, so each callback fires once per pass.
    while (h.loop < n) {
        // With length 1, going from loop 0 to time 2.3 walks to 1, rewinds, walks to 1, rewinds,
        // and the walk after the loop goes to 0.3.
        Walk(slot, PassPosition(h, slot, h.loop, len), callbacks);
        // Waiting here means the sequence has ended; Advance and Drive both stop on it without
        // calling anything more.
        if (!Alive(slot, serial)) return State::Waiting;
        ++h.loop;
        // A Yoyo pass begins where the last one ended, so it needs no rewind. The others go back
        // to 0 silently, with `fresh` set so that callbacks at 0 count as passed again.
        if (h.loopType != LoopType::Yoyo) {
            Walk(slot, 0.0, false);
            if (!Alive(slot, serial)) return State::Waiting;
            c.fresh = true;
        }
    }
    h.pos = raw;
    Walk(slot, PassPosition(h, slot, n, raw), callbacks);
    if (!Alive(slot, serial)) return State::Waiting;
    h.flags = done ? (h.flags | kDone) : (h.flags & ~kDone);
    return done ? State::Done : State::Playing;
}

// Moves the timeline from the cursor to `position`, bringing items to their local time and running
// the callbacks crossed on the way.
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
    h.flags |= kBusy;
    const std::size_t count = c.items.size();
    for (std::size_t k = 0; k < count; ++k) {
        Item& item = c.items[backward ? count - 1 - k : k];
        if (item.callback) {
            if (!callbacks) continue;
            const double at = item.start;
            // Forward covers prev < at <= position, backward position <= at < prev. At a Yoyo turn
            // at length 2, a callback at 2 fires on arrival and not again on leaving, since 2 < 2
            // fails. `fresh` lets in a callback at the very start.
            const bool passed = backward ? (position <= at && at < prev) : ((fresh || prev < at) && at <= position);
            if (!passed) continue;
            Call(item.callback);
        } else {
            const Hot* child = Find(item.slot, item.serial);
            if (!child) continue;
            double local = position - item.start;
            // The item lies ahead of this position. If it never started, its start value must stay
            // unread; if it did, a rewind puts it back at its beginning.
            if (local < -kEps) {
                if (!(child->flags & kStarted)) continue;
                local = 0.0;
            }
            local = std::clamp(local, 0.0, static_cast<double>(item.length));
            // An item already at this time is not written again. Without this a finished item
            // would keep overwriting other writes to the same property.
            if ((child->flags & kStarted) && local == item.last) continue;
            item.last = local;
            Drive(item.slot, local, callbacks);
        }
        // Once the sequence has ended, its item list may already be cleared, so it must not be
        // touched again.
        if (!Alive(slot, serial)) return;
    }
    h.flags &= ~kBusy;
    // Put back at its start without callbacks (a sequence around it starting over): the next pass
    // runs its callbacks at 0 again.
    if (!callbacks && position <= 0.0) c.fresh = true;
}

// Moves one item to local time t. An item that reaches its end is not finished: it stays alive so
// that later loops or a rewind can play it again.
void TweenScheduler::Drive(std::uint32_t slot, double t, bool callbacks) {
    Hot& h = H(slot);
    const std::uint32_t serial = h.serial;
    if (!GuardsAlive(slot)) return Finish(slot, End::Silent);
    // Without this, OnComplete could run again while the item stays at its end; it runs on
    // arrival, once per pass that gets there.
    const bool wasDone = h.flags & kDone;
    const State state = Goto(slot, t, callbacks);
    if (state == State::Waiting || !callbacks || !Alive(slot, serial)) return;
    if (h.flags & kOnUpdate) {
        Call(C(slot).onUpdate);
        if (!Alive(slot, serial)) return;
    }
    if (state == State::Done && !wasDone && (h.flags & kOnComplete)) Call(W(slot).onComplete);
}

void TweenScheduler::InsertItem(std::vector<Item>& items, Item item) {
    // Kept in start order (ties in the order added): one frame that passes several callbacks runs
    // them in time order, and of two tweens on one property the later one wins.
    auto at = std::upper_bound(items.begin(), items.end(), item.start,
                               [](float start, const Item& other) { return start < other.start; });
    items.insert(at, std::move(item));
}

TweenScheduler::Hot* TweenScheduler::FindSequence(std::uint32_t slot, std::uint32_t serial) const {
    Hot* s = Find(slot, serial);
    if (!s || s->kind != Kind::Sequence) return nullptr;
    // Walk holds references into the item list while callbacks run, and an insertion could move
    // the items in memory.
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
    if (t->flags & kNested) {
        Log::Warning("Sequence: the tween is already in a sequence; ignored");
        return;
    }
    // Climbs from the receiving sequence to its outermost parent. Meeting the tween on the way
    // means it already contains this sequence, and adding it would close a ring.
    for (std::uint32_t p = seqSlot;; p = W(p).parent) {
        if (p == tween.Slot()) {
            Log::Warning("Sequence: a sequence cannot contain itself; ignored");
            return;
        }
        if (!(H(p).flags & kNested)) break;
    }
    if (t->flags & kStarted) {
        Log::Warning("Sequence: the tween has already started playing; ignored");
        return;
    }
    if (t->loops < 0) {
        Log::Warning("Sequence: a tween looping for ever plays once inside a sequence");
        t->loops = 1;
    }
    const float delay = Delay(*t, tween.Slot());
    // Delay 0.5, duration 1 and two loops take 2.5 seconds. The length is fixed now: what is added
    // to a nested sequence later does not lengthen its place here.
    const double length = delay + t->duration * t->loops;
    Cold& c = C(seqSlot);
    // Join reuses the last item's start; otherwise a negative position stands for the current end.
    const float start = join ? c.lastStart : at < 0.0f ? static_cast<float>(s->duration) : at;
    InsertItem(c.items, {{}, tween.Slot(), tween.Serial(), start, static_cast<float>(length)});
    t->flags = (t->flags | kNested) & ~kPaused;
    t->pos = -delay;  // it may have waited in its delay before
    W(tween.Slot()).parent = seqSlot;
    --_topLevel;
    c.lastStart = start;
    s->duration = std::max(s->duration, start + length);
}

void TweenScheduler::AddCallback(std::uint32_t seqSlot, std::uint32_t seqSerial, float at, TweenCallback&& fn) {
    Hot* s = FindSequence(seqSlot, seqSerial);
    if (!s || !fn) return;
    Cold& c = C(seqSlot);
    const float start = at < 0.0f ? static_cast<float>(s->duration) : at;
    // A filled callable marks this as a callback item, so slot and serial stay 0 and it takes no
    // time.
    InsertItem(c.items, {std::move(fn), 0, 0, start, 0.0f});
    c.lastStart = start;
    s->duration = std::max(s->duration, static_cast<double>(start));
}

void TweenScheduler::AddInterval(std::uint32_t seqSlot, std::uint32_t seqSerial, float seconds, bool prepend) {
    Hot* s = FindSequence(seqSlot, seqSerial);
    if (!s || !(seconds > 0.0f)) return;
    Cold& c = C(seqSlot);
    if (prepend) {
        // All items move by the same amount, so the list stays in start order and needs no
        // sorting.
        for (Item& item : c.items) item.start += seconds;
        c.lastStart += seconds;
    } else {
        // A Join after an interval lands where the interval begins: with length 1, an interval of
        // 0.5 leaves lastStart at 1 and makes the length 1.5.
        c.lastStart = static_cast<float>(s->duration);
    }
    s->duration += seconds;
}

}  // namespace platform
