#pragma once
// Owns every tween of a world and advances them once a frame, in the world's tweens phase (see
// Tween.h for the rules game code sees). A system of the world: world.System<TweenScheduler>(). Records live in
// fixed-size chunks that never move, so a callback that starts tweens cannot invalidate the record being updated; freed
// slots are reused, and no container gives back its capacity, so a steady stream of tweens allocates nothing.

#include "platform/core/Object.h"
#include "platform/core/SmallFunction.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace platform {

class TweenScheduler {
public:
    explicit TweenScheduler(World& world);
    ~TweenScheduler();
    TweenScheduler(const TweenScheduler&) = delete;
    TweenScheduler& operator=(const TweenScheduler&) = delete;

    /// The scheduler of World::Current(), or null when that world has none (or no world is alive).
    static TweenScheduler* Current() {
        World* world = World::CurrentOrNull();
        return world ? world->FindSystem<TweenScheduler>() : nullptr;
    }

    /// Advances every running tween by `dt` seconds.
    void Update(float dt);

    int Count() const { return _topLevel; }
    int Kill(ObjectHandle target, bool complete);
    bool IsTweening(ObjectHandle target) const;
    int KillAll(bool complete);

    // What the handles and the Do* functions call ------------------------------------------------
    enum class Kind : std::uint8_t {
        FloatSetter,
        FloatField,
        ColorField,
        Position,
        LocalPosition,
        LocalRotation,
        LocalEuler,
        Scale,
        LookAt,
        Sequence,
    };
    /// A new tween; `owner` guards the memory `target` points into (also its default target).
    /// `from` is a setter tween's start value; the other kinds read theirs when they start.
    /// Inline: with the kind known where a Do* function calls it, a start is a handful of stores.
    Tween Create(Kind kind, void* target, ObjectHandle owner, glm::vec4 to, float duration, float from = 0.0f);
    /// The same in two steps, for a caller that makes room its own way (so its common way calls
    /// nothing at all): while HasRoom(), CreateInRoom starts a tween; MakeRoom makes room.
    bool HasRoom() const { return !_free.empty() && _pendingCount != _pendingRoom; }
    void MakeRoom();
    Tween CreateInRoom(Kind kind, void* target, ObjectHandle owner, glm::vec4 to, float duration, float from = 0.0f);
    /// Marks `to` as Euler degrees, turned into a quaternion when the rotation starts.
    void SetEulerTarget(Tween t);
    void SetSetter(Tween t, FloatSetter&& setter);
    Sequence CreateSequence();

    void SetEase(std::uint32_t slot, std::uint32_t serial, Ease ease) {
        if (Hot* h = Find(slot, serial)) SetEase(*h, ease);
    }
    void SetCurve(std::uint32_t slot, std::uint32_t serial, const AnimationCurve& curve);
    void SetDelay(std::uint32_t slot, std::uint32_t serial, float seconds);
    void SetLoops(std::uint32_t slot, std::uint32_t serial, int loops, LoopType type);
    void SetRelative(std::uint32_t slot, std::uint32_t serial);
    void SetTarget(std::uint32_t slot, std::uint32_t serial, ObjectHandle target);
    using Callback = TweenCallbackKind;
    void SetCallback(std::uint32_t slot, std::uint32_t serial, Callback which, TweenCallback&& fn);
    // The same for a handle of the current world's scheduler. The settings chained on a new
    // tween's handle find it without a look-up, and call nothing on the way.
    template <class Handle>
    static Handle SetEaseInCurrent(Handle handle, Ease ease) {
        if (!IsNewest(handle)) [[unlikely]]
            return SetEaseLookedUp(handle, ease);
        SetEase(s_newest.chunk->hot[handle.Slot() & (kChunkSize - 1)], ease);
        return handle;
    }
    /// Makes the tween's `which` callback with `make(record, from, handle)` (the record emptied
    /// first), if the tween is alive; returns the handle.
    template <class Handle>
    static Handle StoreCallbackInCurrent(Handle handle, Callback which, Handle (*make)(TweenCallback&, void*, Handle),
                                         void* from) {
        const std::uint32_t slot = handle.Slot();
        Chunk* chunk = IsNewest(handle) ? s_newest.chunk : ChunkLookedUp(slot, handle.Serial());
        if (!chunk) return handle;
        const std::uint32_t i = slot & (kChunkSize - 1);
        Hot& h = chunk->hot[i];
        const std::uint16_t flag = CallbackFlag(which);
        TweenCallback& record = which == Callback::Complete ? chunk->warm[i].onComplete
                                : which == Callback::Update ? chunk->cold[i].onUpdate
                                                            : chunk->cold[i].onKill;
        // Empty unless set (Free and SetCallback keep that so). No call on the common way.
        if (h.flags & flag) [[unlikely]]
            return ReplaceCallback(record, make, from, handle);
        h.flags |= flag;
        return make(record, from, handle);
    }
    /// The same for a callable that travels as words; nothing is called on the common way.
    template <class Handle>
    static Handle StoreWordsInCurrent(Handle handle, Callback which, TweenCallback::Invoker invoke,
                                      TweenCallback::Words words) {
        if (!IsNewest(handle)) [[unlikely]]
            return StoreWordsLookedUp(handle, which, invoke, words);
        Chunk* chunk = s_newest.chunk;
        const std::uint32_t i = handle.Slot() & (kChunkSize - 1);
        Hot& h = chunk->hot[i];
        const std::uint16_t flag = CallbackFlag(which);
        if (h.flags & flag) [[unlikely]]
            return StoreWordsLookedUp(handle, which, invoke, words);
        h.flags |= flag;
        Record(*chunk, i, which).AdoptWords(invoke, words);
        return handle;
    }

    bool IsActive(std::uint32_t slot, std::uint32_t serial) const;
    bool IsPlaying(std::uint32_t slot, std::uint32_t serial) const;
    bool IsComplete(std::uint32_t slot, std::uint32_t serial) const;
    float Elapsed(std::uint32_t slot, std::uint32_t serial, bool includeLoops) const;
    float Duration(std::uint32_t slot, std::uint32_t serial, bool includeLoops) const;
    void Kill(std::uint32_t slot, std::uint32_t serial, bool complete);
    void SetPaused(std::uint32_t slot, std::uint32_t serial, bool paused);

    /// `at` < 0: at the end; `join`: at the last item's position.
    void AddTween(std::uint32_t seqSlot, std::uint32_t seqSerial, float at, bool join, Tween tween);
    void AddCallback(std::uint32_t seqSlot, std::uint32_t seqSerial, float at, TweenCallback&& fn);
    void AddInterval(std::uint32_t seqSlot, std::uint32_t seqSerial, float seconds, bool prepend);

    /// Elapsed time is summed in double; this absorbs the rounding of float frame times, so
    /// 60 frames of 1/60 s end a 1 s tween.
    static constexpr double kEps = 1e-6;

private:
    static constexpr std::uint32_t kChunkBits = 10;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    enum Flag : std::uint16_t {
        kStarted = 1 << 0,  // start values read
        kPaused = 1 << 1,
        kRelative = 1 << 2,
        kCurve = 1 << 3,  // eased by the curve, not by `ease`
        kOnUpdate = 1 << 4,
        kOnComplete = 1 << 5,
        kOnKill = 1 << 6,
        kDone = 1 << 7,         // at its end (inside a sequence: its OnComplete has run)
        kEulerTarget = 1 << 8,  // `to` holds Euler degrees until the start
        kBusy = 1 << 9,         // a sequence walking its items
        kNested = 1 << 10,      // driven by the sequence in Warm::parent
        kOwnTarget = 1 << 11,   // Warm::object differs from `owner`
        kFloat = 1 << 12,       // a float field or setter tween: values in Hot
        kDelay = 1 << 13,       // Warm::delay holds its delay (else it has none)
    };

    // What the update loop reads for every tween: one cache line, the rest lives apart.
    struct alignas(64) Hot {
        void* target = nullptr;  // Transform*, float* or glm::vec4*
        ObjectHandle owner;      // must be alive to write through `target`
        double pos = 0.0;        // seconds into the current loop; before the start, minus the delay left
        double duration = 0.0;   // one loop (a sequence: its length)
        float inverse = 0.0f;    // 1 / duration for a plain tween, 0 when instant; set when it starts
        float from = 0.0f;       // float kinds; the others keep theirs in Warm
        float to = 0.0f;
        std::int32_t loop = 0;     // loops completed
        std::int32_t loops = 1;    // < 0: for ever
        std::uint32_t serial = 0;  // 0: free
        std::uint16_t flags = 0;
        Kind kind = Kind::FloatField;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
    };
    static_assert(sizeof(Hot) == 64);
    // What a start writes besides the hot record, in one line: the end value and the completion
    // callback's pointers and first bytes (all of a lambda capturing a pointer or two). The
    // callbacks few tweens have live in Cold.
    struct alignas(64) Warm {
        glm::vec4 to{0.0f};    // vectors; quaternions as (x, y, z, w)
        glm::vec4 from{0.0f};  // read when it starts
        TweenCallback onComplete;
        ObjectHandle object;       // what Kill / IsTweening match, with kOwnTarget only
        float delay = 0.0f;        // with kDelay only
        std::uint32_t parent = 0;  // with kNested only
    };
    static_assert(sizeof(Warm) == 128);
    struct Item {
        TweenCallback callback;  // empty for a tween item
        std::uint32_t slot = 0;
        std::uint32_t serial = 0;
        float start = 0.0f;
        float length = 0.0f;
        double last = -1.0;  // the child's time it was last put at
    };
    struct Cold {
        TweenCallback onUpdate, onKill;
        AnimationCurve curve;
        std::vector<Item> items;  // sequences
        float lastStart = 0.0f;   // where Join puts the next item
        double cursor = 0.0;      // eased sequence position last walked to
        bool fresh = true;        // no position walked to in this pass yet
    };
    // Room for a chunk's records of one kind; a record is made when its slot is first handed out,
    // so a world with a few tweens touches a few pages of the chunk, not all of them.
    template <class T>
    struct Slots {
        alignas(T) std::byte raw[sizeof(T) * kChunkSize];
        void* At(std::uint32_t i) { return raw + sizeof(T) * i; }
        T& operator[](std::uint32_t i) { return *std::launder(reinterpret_cast<T*>(raw + sizeof(T) * i)); }
        const T& operator[](std::uint32_t i) const {
            return *std::launder(reinterpret_cast<const T*>(raw + sizeof(T) * i));
        }
    };
    struct Chunk {
        Slots<Hot> hot;
        Slots<FloatSetter> setters;  // apart from Cold: setter tweens run every frame
        Slots<Warm> warm;
        Slots<Cold> cold;
        std::uint32_t built = 0;  // records [0, built) exist

        Chunk() {}  // leaves the room untouched
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        ~Chunk();
        /// Makes the records up to and including `index`.
        void BuildTo(std::uint32_t index);
    };
    struct Entry {
        Hot* hot;  // chunks never move
        std::uint32_t slot;
        std::uint32_t serial;
    };
    struct Pending {
        Tween tween;
        std::int64_t frame;
    };
    enum class End : std::uint8_t { Silent, Killed };
    enum class State : std::uint8_t { Waiting, Playing, Done };

    static void SetEase(Hot& h, Ease ease) {
        h.ease = ease;
        h.flags &= ~kCurve;
    }
    // The tween made last while it lives (Finish empties it), for the settings chained on its
    // handle. Empty, it holds a handle no tween has (slot and serial all ones).
    struct Newest {
        World* world;
        std::uint64_t handle;  // slot | serial << 32
        Chunk* chunk;
    };
    static constexpr Newest kNoNewest{nullptr, ~std::uint64_t{0}, nullptr};
    static inline Newest s_newest = kNoNewest;
    static std::uint64_t Key(std::uint32_t slot, std::uint32_t serial) {
        return slot | (static_cast<std::uint64_t>(serial) << 32);
    }
    /// Whether the handle's tween is the newest tween of the current world, alive.
    template <class Handle>
    static bool IsNewest(Handle handle) {
        const Newest& n = s_newest;
        return n.handle == Key(handle.Slot(), handle.Serial()) && n.world == World::CurrentOrNull();
    }
    /// The chunk of (slot, serial) in the current world's scheduler, found the long way; null when
    /// the tween is not alive there.
    static Chunk* ChunkLookedUp(std::uint32_t slot, std::uint32_t serial);
    template <class Handle>
    [[gnu::noinline]] static Handle SetEaseLookedUp(Handle handle, Ease ease) {
        if (Chunk* chunk = ChunkLookedUp(handle.Slot(), handle.Serial()))
            SetEase(chunk->hot[handle.Slot() & (kChunkSize - 1)], ease);
        return handle;
    }
    static TweenCallback& Record(Chunk& chunk, std::uint32_t i, Callback which) {
        return which == Callback::Complete ? chunk.warm[i].onComplete
               : which == Callback::Update ? chunk.cold[i].onUpdate
                                           : chunk.cold[i].onKill;
    }
    /// StoreWordsInCurrent the long way: any tween of the current world, replacing its callback.
    template <class Handle>
    [[gnu::noinline]] static Handle StoreWordsLookedUp(Handle handle, Callback which, TweenCallback::Invoker invoke,
                                                       TweenCallback::Words words) {
        Chunk* chunk = ChunkLookedUp(handle.Slot(), handle.Serial());
        if (!chunk) return handle;
        const std::uint32_t i = handle.Slot() & (kChunkSize - 1);
        Hot& h = chunk->hot[i];
        TweenCallback& record = Record(*chunk, i, which);
        if (h.flags & CallbackFlag(which)) record.Reset();
        h.flags |= CallbackFlag(which);
        record.AdoptWords(invoke, words);
        return handle;
    }
    template <class Handle>
    [[gnu::noinline]] static Handle ReplaceCallback(TweenCallback& record,
                                                    Handle (*make)(TweenCallback&, void*, Handle), void* from,
                                                    Handle handle) {
        record.Reset();
        return make(record, from, handle);
    }
    TweenCallback& Record(std::uint32_t slot, Callback which) const {
        return which == Callback::Complete ? W(slot).onComplete
               : which == Callback::Update ? C(slot).onUpdate
                                           : C(slot).onKill;
    }
    static constexpr std::uint16_t CallbackFlag(Callback which) {
        return which == Callback::Complete ? kOnComplete : which == Callback::Update ? kOnUpdate : kOnKill;
    }
    Hot& H(std::uint32_t slot) const { return _chunks[slot >> kChunkBits]->hot[slot & (kChunkSize - 1)]; }
    Warm& W(std::uint32_t slot) const { return _chunks[slot >> kChunkBits]->warm[slot & (kChunkSize - 1)]; }
    Cold& C(std::uint32_t slot) const { return _chunks[slot >> kChunkBits]->cold[slot & (kChunkSize - 1)]; }
    FloatSetter& Setter(std::uint32_t slot) const {
        return _chunks[slot >> kChunkBits]->setters[slot & (kChunkSize - 1)];
    }
    Hot* Find(std::uint32_t slot, std::uint32_t serial) const {
        // Slot 0 is never used: slot - 1 wraps past the high water.
        if (slot - 1 >= _highWater - 1 || serial == 0) return nullptr;
        Hot& h = H(slot);
        return h.serial == serial ? &h : nullptr;
    }
    bool Alive(std::uint32_t slot, std::uint32_t serial) const { return H(slot).serial == serial; }
    ObjectHandle ObjectOf(std::uint32_t slot) const {
        const Hot& h = H(slot);
        return (h.flags & kOwnTarget) ? W(slot).object : h.owner;
    }
    bool GuardsAlive(std::uint32_t slot) const {
        const Hot& h = H(slot);
        return (!h.owner || ObjectTable::IsAlive(h.owner)) &&
               (!(h.flags & kOwnTarget) || !W(slot).object || ObjectTable::IsAlive(W(slot).object));
    }
    float Delay(const Hot& h, std::uint32_t slot) const { return (h.flags & kDelay) ? W(slot).delay : 0.0f; }
    /// Seconds since the first advance, delay included.
    double TimeOf(const Hot& h, std::uint32_t slot) const { return Delay(h, slot) + h.duration * h.loop + h.pos; }

    // Shared by every scheduler, so a handle from a world that is gone never matches a new tween.
    static inline std::uint32_t s_serial = 0;
    static std::uint32_t NextSerial() {
        const std::uint32_t serial = s_serial + 1;
        s_serial = serial == 0 ? 1 : serial;
        return s_serial;
    }
    Tween CreateAfterMakingRoom(Kind kind, void* target, ObjectHandle owner, glm::vec4 to, float duration, float from);
    std::uint32_t Grow();
    void Free(std::uint32_t slot);
    void FlushGraveyard();
    struct DepthGuard;
    template <class F>
    void Call(F& fn);
    void CallSetter(std::uint32_t slot, float value);

    void Advance(std::uint32_t slot, double dt);
    /// Puts the tween at `t` seconds of its timeline (delay included).
    State Goto(std::uint32_t slot, double t, bool callbacks);
    State GotoSequence(std::uint32_t slot, double t, bool callbacks);
    /// Moves a sequence to `position` (eased seconds) within the current pass.
    void Walk(std::uint32_t slot, double position, bool callbacks);
    /// A tween inside a sequence, put at `t` of its own timeline.
    void Drive(std::uint32_t slot, double t, bool callbacks);
    void Begin(std::uint32_t slot);
    void Apply(std::uint32_t slot, std::int32_t loop, float k);
    float Progress(const Hot& h, std::uint32_t slot, double u) const;
    double PassPosition(const Hot& h, std::uint32_t slot, std::int32_t loop, double raw) const;
    /// Jumps to the end (of this loop when looping for ever); false if the tween ended meanwhile.
    bool JumpToEnd(std::uint32_t slot);
    void Finish(std::uint32_t slot, End how);
    Hot* FindSequence(std::uint32_t slot, std::uint32_t serial) const;
    static void InsertItem(std::vector<Item>& items, Item item);

    std::vector<std::unique_ptr<Chunk>> _chunks;
    std::uint32_t _highWater = 1;  // slot 0 is never used
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _graveyard;  // ended while a callback ran; freed after it
    std::vector<Entry> _active;
    std::vector<Pending> _pending;  // the first _pendingCount in use; sized to its capacity
    std::size_t _pendingCount = 0;
    std::size_t _pendingRoom = 0;  // _pending.size()
    std::int64_t _lastFrame = -1;
    int _topLevel = 0;
    int _depth = 0;  // callbacks running
    bool _updating = false;
    World* _world;
    HookToken _hook;
};

inline Tween TweenScheduler::Create(Kind kind, void* target, ObjectHandle owner, glm::vec4 to, float duration,
                                    float from) {
    // No call on the way, so starting a tween saves no registers: room is made apart.
    if (!HasRoom()) [[unlikely]]
        return CreateAfterMakingRoom(kind, target, owner, to, duration, from);
    return CreateInRoom(kind, target, owner, to, duration, from);
}

inline Tween TweenScheduler::CreateInRoom(Kind kind, void* target, ObjectHandle owner, glm::vec4 to, float duration,
                                          float from) {
    const std::uint32_t slot = _free.back();
    _free.pop_back();
    const std::uint32_t serial = NextSerial();
    Chunk& chunk = *_chunks[slot >> kChunkBits];
    // Every field written once: the records are cold by now, and clearing first would write twice.
    Hot& h = chunk.hot[slot & (kChunkSize - 1)];
    h.target = target;
    h.owner = owner;
    h.pos = 0.0;
    h.duration = std::max(0.0f, duration);  // NaN too
    h.from = from;
    h.to = to.x;
    h.loop = 0;
    h.loops = 1;
    h.serial = serial;
    h.flags = (kind == Kind::FloatField || kind == Kind::FloatSetter) ? kFloat : 0;
    h.kind = kind;
    h.ease = Ease::OutQuad;
    h.loopType = LoopType::Restart;
    // Warm::from is read when the tween starts; object, delay and parent only with their flags.
    chunk.warm[slot & (kChunkSize - 1)].to = to;
    // The world's frame count is the frame running, or between frames the one about to run. A tween
    // is first advanced by the update of a later frame (Update's frame is past both this count and
    // every earlier Update's, so without ticks each Update counts as a frame).
    const Tween tween = std::bit_cast<Tween>(Key(slot, serial));
    _pending[_pendingCount++] = {tween, _world->FrameCount()};
    ++_topLevel;
    s_newest = {_world, Key(slot, serial), &chunk};
    return tween;
}

}  // namespace platform
