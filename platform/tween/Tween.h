#pragma once
// Tweens: values animated over time by the world's tween scheduler.
//
//   DoMove(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//   Sequence s = Tweens::Sequence();
//   s.Append(DoScale(t, 1.2f, 0.1f)).Append(DoScale(t, 1.0f, 0.1f)).AppendCallback([] { ... });
//
// Timing: a tween created while World::FrameCount() is N (during frame N, or between frames with N
// about to run, as set-up code before the first Tick is) is first advanced by the tween phase of
// frame N+1, by that frame's dt: a 1 s tween created in frame 0 at 60 fps completes in frame 60.
// Start values are read when it starts playing, after its delay. When it reaches its end the end
// value is written exactly, then OnUpdate, OnComplete and OnKill run, and the tween is gone: its
// handle reads inactive. A tween whose target object is destroyed ends silently (no callback, no
// write); an inactive target does not pause it. Callbacks may start and kill tweens, this one
// included. When the world goes, its tweens go without callbacks.
//
// Settings take effect when made before the tween starts playing (normally: in the statement that
// creates it). A tween added to a sequence is driven by the sequence only.

#include "platform/core/Object.h"
#include "platform/core/SmallFunction.h"
#include "platform/tween/Ease.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

class Transform;
class Sequence;

enum class LoopType : std::uint8_t {
    Restart,      ///< each loop plays from the start again
    Yoyo,         ///< every other loop plays backwards
    Incremental,  ///< each loop continues from where the last one ended
};

enum class RotateMode : std::uint8_t {
    Fast,           ///< the shortest way to the target orientation
    FastBeyond360,  ///< Euler angles interpolated as given: (0, 720, 0) spins twice
};

using TweenCallback = SmallFunction<void()>;
using FloatSetter = SmallFunction<void(float)>;

enum class TweenCallbackKind : std::uint8_t { Complete, Update, Kill };
/// A callable (not a TweenCallback) that is made straight into a tween's record: never empty, and
/// made without throwing.
template <class F>
concept DirectTweenCallback =
    !std::is_same_v<std::remove_cvref_t<F>, TweenCallback> && std::is_invocable_r_v<void, std::decay_t<F>&> &&
    !std::is_pointer_v<std::decay_t<F>> && !std::is_member_pointer_v<std::decay_t<F>> &&
    !std::is_null_pointer_v<std::decay_t<F>> && std::is_nothrow_constructible_v<std::decay_t<F>, F> &&
    sizeof(std::decay_t<F>) <= TweenCallback::kCapacity && alignof(std::decay_t<F>) <= alignof(std::max_align_t);

/// Settings and queries shared by tweens and sequences. A handle is a small value (slot and
/// serial number); once its tween has ended every call on it does nothing and queries read
/// false / 0. Setters return the handle so calls chain.
template <class Self>
class TweenHandle {
public:
    /// Default OutQuad for tweens, Linear for sequences (applied to the sequence's time).
    Self SetEase(Ease ease) const { return SetEaseOf(Me(), ease); }
    /// The curve's time axis, first key to last, is stretched over one loop; the curve is copied.
    Self SetEase(const AnimationCurve& curve) const;
    /// Seconds to wait before playing (default 0).
    Self SetDelay(float seconds) const;
    /// Number of plays: 1 by default, -1 (any negative) for ever; 0 counts as 1.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    /// The end value is added to the start value (rotations: turned by it).
    Self SetRelative() const;
    /// What Tweens::Kill and Tweens::IsTweening find it by; it also ends silently when this goes.
    Self SetTarget(Object& target) const;
    /// Each replaces the previous one. A callback must not replace itself while it runs.
    Self OnComplete(TweenCallback callback) const;
    /// After each write of the value.
    Self OnUpdate(TweenCallback callback) const;
    /// When the tween ends, after OnComplete; not when it ends because its target was destroyed.
    Self OnKill(TweenCallback callback) const;
    // The same for a lambda: made in the tween's record, with no copy of a callback in between.
    template <DirectTweenCallback F>
    Self OnComplete(F&& f) const {
        return Store<TweenCallbackKind::Complete>(std::forward<F>(f));
    }
    template <DirectTweenCallback F>
    Self OnUpdate(F&& f) const {
        return Store<TweenCallbackKind::Update>(std::forward<F>(f));
    }
    template <DirectTweenCallback F>
    Self OnKill(F&& f) const {
        return Store<TweenCallbackKind::Kill>(std::forward<F>(f));
    }

    /// Not yet ended (completed, killed, or its target destroyed).
    bool IsActive() const;
    /// Active and not paused (a tween in a sequence: its sequence is not paused).
    bool IsPlaying() const;
    /// At its end: true inside its OnComplete (in a sequence: until the sequence takes it back).
    /// A finished tween is gone and reads inactive.
    bool IsComplete() const;
    /// Seconds played, the delay left out; with `includeLoops` over all loops, else in this loop.
    float Elapsed(bool includeLoops = true) const;
    /// Seconds of play, the delay left out; infinite when looping for ever.
    float Duration(bool includeLoops = true) const;

    /// Ends the tween; with `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false) const;
    /// Same as Kill(true). A sequence skips the callbacks inside it on the way to its end.
    void Complete() const;
    /// A paused tween stays where it is; Play resumes it. No effect on a tween in a sequence.
    void Pause() const;
    void Play() const;

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

    // What the scheduler knows the tween by.
    std::uint32_t Slot() const { return _slot; }
    std::uint32_t Serial() const { return _serial; }

protected:
    TweenHandle() = default;
    TweenHandle(std::uint32_t slot, std::uint32_t serial) : _slot(slot), _serial(serial) {}
    std::uint32_t _slot = 0;
    std::uint32_t _serial = 0;

private:
    Self Me() const { return static_cast<const Self&>(*this); }
    // The work of the settings nearly every start makes, out of line; the handle goes in and comes
    // back in registers.
    static Self SetEaseOf(Self handle, Ease ease);
    /// Makes the callback in the tween's record (emptied first) with `make(record, from, handle)`,
    /// which returns the handle, if the tween is alive.
    using CallbackMaker = Self (*)(TweenCallback& record, void* from, Self handle);
    template <TweenCallbackKind Which>
    static Self StoreOf(Self handle, CallbackMaker make, void* from);
    /// The same for a callable that travels as words (the usual lambda capturing a pointer).
    template <TweenCallbackKind Which>
    static Self StoreWordsOf(Self handle, TweenCallback::Invoker invoke, TweenCallback::Words words);
    template <TweenCallbackKind Which, class F>
    Self Store(F&& f) const {
        using Stored = std::remove_reference_t<F>;
        if constexpr (TweenCallback::kFitsWords<std::decay_t<F>>)
            return StoreWordsOf<Which>(Me(), TweenCallback::InvokerOf<std::decay_t<F>>(), TweenCallback::WordsOf(f));
        else
            return StoreOf<Which>(
                Me(),
                [](TweenCallback& record, void* from, Self handle) {
                    record.EmplaceIntoEmpty(std::forward<F>(*static_cast<Stored*>(from)));
                    return handle;
                },
                const_cast<void*>(static_cast<const void*>(std::addressof(f))));
    }
};

class Tween : public TweenHandle<Tween> {
public:
    /// An empty handle: inactive.
    Tween() = default;
    Tween(std::uint32_t slot, std::uint32_t serial) : TweenHandle(slot, serial) {}
};

/// A timeline of tweens and callbacks. Positions are seconds from the sequence's start; "the end"
/// is the end of the item that ends last so far. Items are taken when added: their delays count,
/// and their settings must be made before. Items starting together play in the order added, so of
/// two tweens of one property the later-starting one wins. Callbacks run once each time a pass
/// goes over them (Yoyo passes go both ways, turning once at each end). LoopType::Incremental
/// plays a sequence as Restart does.
class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    Sequence(std::uint32_t slot, std::uint32_t serial) : TweenHandle(slot, serial) {}
    operator Tween() const { return Tween(_slot, _serial); }

    /// At the end. A tween already in a sequence, or ended, is refused with a warning.
    Sequence Append(Tween tween) const;
    /// At the position of the last item added (0 when there is none).
    Sequence Join(Tween tween) const;
    /// At `atSeconds`.
    Sequence Insert(float atSeconds, Tween tween) const;
    Sequence AppendCallback(TweenCallback callback) const;
    Sequence InsertCallback(float atSeconds, TweenCallback callback) const;
    /// Empty time at the end.
    Sequence AppendInterval(float seconds) const;
    /// Empty time at the start: everything already in moves later.
    Sequence PrependInterval(float seconds) const;
};

// Transform tweens: the target is the transform's scene object.
Tween DoMove(Transform& transform, glm::vec3 to, float duration);
Tween DoLocalMove(Transform& transform, glm::vec3 to, float duration);
/// Local rotation to Euler angles (degrees).
Tween DoLocalRotate(Transform& transform, glm::vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
/// Local rotation to `to`, the shortest way.
Tween DoLocalRotate(Transform& transform, glm::quat to, float duration);
Tween DoScale(Transform& transform, glm::vec3 to, float duration);
Tween DoScale(Transform& transform, float to, float duration);
/// Turns the forward axis (+z) toward `worldTarget` (as seen from where it stands when it starts).
Tween DoLookAt(Transform& transform, glm::vec3 worldTarget, float duration);

/// Calls `setter` with values from `from` to `to`. It has no target: give it one (SetTarget) when
/// the setter reaches into an object, so the tween ends with that object.
Tween DoFloat(float from, float to, float duration, FloatSetter setter);
// Field tweens write through a pointer into memory that `owner` owns, and end with it; the owner is
// the target.
Tween DoFloat(Object& owner, float* field, float to, float duration);
/// An alpha value (a float field by another name, for canvas code).
Tween DoFade(Object& owner, float* alphaField, float to, float duration);
/// An RGBA colour, each channel interpolated linearly.
Tween DoColor(Object& owner, glm::vec4* colorField, glm::vec4 to, float duration);

/// Operations on the tweens of World::Current().
class Tweens {
public:
    /// A new empty sequence.
    static platform::Sequence Sequence();
    /// Ends every tween whose target is `target` (sequences included); returns how many.
    static int Kill(Object& target, bool complete = false);
    /// True if a tween with this target has not ended (paused ones included).
    static bool IsTweening(Object& target);
    /// Ends every tween and sequence; returns how many.
    static int KillAll(bool complete = false);
    /// Tweens and sequences running, not counting those inside sequences.
    static int Count();
};

}  // namespace platform
