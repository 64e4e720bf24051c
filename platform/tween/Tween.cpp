/*
 * Turns the public tween calls into calls on the current world's TweenScheduler, which holds the
 * tweens; a handle carries just a slot and a serial. The DoXxx functions and Tweens::Sequence may
 * create the scheduler, and hand back an empty handle when no world runs. Handle methods and the
 * other Tweens functions use the scheduler only if it already exists, so asking about tweens or
 * killing them never creates one. Transform tweens start through Make, field tweens through
 * MakeField, and setter tweens go to the scheduler directly.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenScheduler.h"

namespace platform {
namespace {

using Kind = TweenScheduler::Kind;

// The current world's scheduler, made with its first tween; null (with a warning) when no world runs.
[[gnu::noinline]] TweenScheduler* MakeScheduler(const char* what) {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Warningf("{}: no world is running; the tween does nothing", what);
        return nullptr;
    }
    return &world->System<TweenScheduler>();
}

// Looks for the existing scheduler first; `what` is only used to name the caller in the warning
// when there is no world.
TweenScheduler* Scheduler(const char* what) {
    TweenScheduler* s = TweenScheduler::Current();
    return s ? s : MakeScheduler(what);
}

// Call only after HasRoom() has returned true. The object's handle goes along with the transform's
// address, and the unused fourth component of the target is 0.
Tween StartInRoom(TweenScheduler& s, Kind kind, Transform& t, glm::vec3 to, float duration) {
    return s.CreateInRoom(kind, &t, t.Object().Handle(), glm::vec4(to, 0.0f), duration);
}

// A start that finds no scheduler or no room: makes them, then starts as usual.
[[gnu::noinline]] Tween MakeFirst(const char* what, Kind kind, Transform& t, glm::vec3 to, float duration) {
    TweenScheduler* s = Scheduler(what);
    if (!s) return {};
    // Make comes here for either of two reasons, and a scheduler just created may lack room too,
    // so room is checked again before StartInRoom.
    if (!s->HasRoom()) s->MakeRoom();
    return StartInRoom(*s, kind, t, to, duration);
}

// Starting calls nothing on its way when the world has its scheduler and the scheduler its room.
Tween Make(const char* what, Kind kind, Transform& t, glm::vec3 to, float duration) {
    TweenScheduler* s = TweenScheduler::Current();
    if (!s || !s->HasRoom()) [[unlikely]]
        return MakeFirst(what, kind, t, to, duration);
    return StartInRoom(*s, kind, t, to, duration);
}

// A position in a sequence: negative (or NaN) means its start.
float AtOrZero(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

// The void pointer loses the field's type, so `kind` must match it: FloatField for a float,
// ColorField for a glm::vec4. The null check comes before Scheduler(), so a null field does not
// create a scheduler.
Tween MakeField(const char* what, Kind kind, Object& owner, void* field, glm::vec4 to, float duration) {
    if (!field) {
        Log::Warningf("{}: the field pointer is null; no tween started", what);
        return {};
    }
    TweenScheduler* s = Scheduler(what);
    if (!s) return {};
    return s->Create(kind, field, owner.Handle(), to, duration);
}

}  // namespace

// Handles ------------------------------------------------------------------------------------------
// A handle reaches the scheduler alive now; with none, every call does nothing.

template <class Self>
Self TweenHandle<Self>::SetEaseOf(Self handle, Ease ease) {
    return TweenScheduler::SetEaseInCurrent(handle, ease);
}
template <class Self>
template <TweenCallbackKind Which>
Self TweenHandle<Self>::StoreOf(Self handle, CallbackMaker make, void* from) {
    // `Which` is a template argument, so each callback kind has its own instantiation and call
    // sites pass one argument fewer.
    return TweenScheduler::StoreCallbackInCurrent(handle, Which, make, from);
}
template <class Self>
template <TweenCallbackKind Which>
Self TweenHandle<Self>::StoreWordsOf(Self handle, TweenCallback::Invoker invoke, TweenCallback::Words words) {
    return TweenScheduler::StoreWordsInCurrent(handle, Which, invoke, words);
}
template <class Self>
Self TweenHandle<Self>::SetEase(const AnimationCurve& curve) const {
    // The setters return the handle whether or not a scheduler was found, so a chain such as
    // SetDelay().SetLoops() can go on from an empty handle.
    if (auto* s = TweenScheduler::Current()) s->SetCurve(_slot, _serial, curve);
    return Me();
}
template <class Self>
Self TweenHandle<Self>::SetDelay(float seconds) const {
    if (auto* s = TweenScheduler::Current()) s->SetDelay(_slot, _serial, seconds);
    return Me();
}
template <class Self>
Self TweenHandle<Self>::SetLoops(int loops, LoopType type) const {
    if (auto* s = TweenScheduler::Current()) s->SetLoops(_slot, _serial, loops, type);
    return Me();
}
template <class Self>
Self TweenHandle<Self>::SetRelative() const {
    if (auto* s = TweenScheduler::Current()) s->SetRelative(_slot, _serial);
    return Me();
}
template <class Self>
Self TweenHandle<Self>::SetTarget(Object& target) const {
    if (auto* s = TweenScheduler::Current()) s->SetTarget(_slot, _serial, target.Handle());
    return Me();
}
template <class Self>
Self TweenHandle<Self>::OnComplete(TweenCallback callback) const {
    // Without a scheduler the callback is destroyed on return and never runs; the same holds for
    // OnUpdate and OnKill.
    if (auto* s = TweenScheduler::Current())
        s->SetCallback(_slot, _serial, TweenScheduler::Callback::Complete, std::move(callback));
    return Me();
}
template <class Self>
Self TweenHandle<Self>::OnUpdate(TweenCallback callback) const {
    if (auto* s = TweenScheduler::Current())
        s->SetCallback(_slot, _serial, TweenScheduler::Callback::Update, std::move(callback));
    return Me();
}
template <class Self>
Self TweenHandle<Self>::OnKill(TweenCallback callback) const {
    if (auto* s = TweenScheduler::Current())
        s->SetCallback(_slot, _serial, TweenScheduler::Callback::Kill, std::move(callback));
    return Me();
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    // Slot and serial travel together in each call. Without a scheduler a tween counts as neither
    // active, playing nor complete, so a false IsComplete does not mean that it is still running.
    auto* s = TweenScheduler::Current();
    return s && s->IsActive(_slot, _serial);
}
template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    auto* s = TweenScheduler::Current();
    return s && s->IsPlaying(_slot, _serial);
}
template <class Self>
bool TweenHandle<Self>::IsComplete() const {
    auto* s = TweenScheduler::Current();
    return s && s->IsComplete(_slot, _serial);
}
template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    auto* s = TweenScheduler::Current();
    return s ? s->Elapsed(_slot, _serial, includeLoops) : 0.0f;
}
template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    auto* s = TweenScheduler::Current();
    return s ? s->Duration(_slot, _serial, includeLoops) : 0.0f;
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) const {
    if (auto* s = TweenScheduler::Current()) s->Kill(_slot, _serial, complete);
}
template <class Self>
void TweenHandle<Self>::Complete() const {
    // The same call as Kill(true), so a change to how Kill completes a tween changes this as well.
    Kill(true);
}
template <class Self>
void TweenHandle<Self>::Pause() const {
    if (auto* s = TweenScheduler::Current()) s->SetPaused(_slot, _serial, true);
}
template <class Self>
void TweenHandle<Self>::Play() const {
    if (auto* s = TweenScheduler::Current()) s->SetPaused(_slot, _serial, false);
}

// The member definitions are in this source file, so the handle types used elsewhere must be
// instantiated here; another handle type needs its own line or its calls will not link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;
// Instantiating the class does not instantiate its member templates, so StoreOf and StoreWordsOf
// are listed for each handle type and callback kind. A new callback kind needs a line for Tween
// and one for Sequence.
#define CANDY_TWEEN_STORE(Self, Which)                                                                    \
    template Self TweenHandle<Self>::StoreOf<TweenCallbackKind::Which>(Self, CallbackMaker, void*);       \
    template Self TweenHandle<Self>::StoreWordsOf<TweenCallbackKind::Which>(Self, TweenCallback::Invoker, \
                                                                            TweenCallback::Words);
CANDY_TWEEN_STORE(Tween, Complete)
CANDY_TWEEN_STORE(Tween, Update)
CANDY_TWEEN_STORE(Tween, Kill)
CANDY_TWEEN_STORE(Sequence, Complete)
CANDY_TWEEN_STORE(Sequence, Update)
CANDY_TWEEN_STORE(Sequence, Kill)
#undef CANDY_TWEEN_STORE

// Sequences ----------------------------------------------------------------------------------------

Sequence Sequence::Append(Tween tween) const {
    // A time of -1 stands for "no time given"; the flag after it tells Join (true) from Append
    // (false).
    if (auto* s = TweenScheduler::Current()) s->AddTween(_slot, _serial, -1.0f, false, tween);
    return *this;
}
Sequence Sequence::Join(Tween tween) const {
    if (auto* s = TweenScheduler::Current()) s->AddTween(_slot, _serial, -1.0f, true, tween);
    return *this;
}
Sequence Sequence::Insert(float atSeconds, Tween tween) const {
    // AtOrZero keeps a caller's negative time from being taken for Append's -1: Insert(-2, t)
    // passes 0, the start of the sequence.
    if (auto* s = TweenScheduler::Current()) s->AddTween(_slot, _serial, AtOrZero(atSeconds), false, tween);
    return *this;
}
Sequence Sequence::AppendCallback(TweenCallback callback) const {
    if (auto* s = TweenScheduler::Current()) s->AddCallback(_slot, _serial, -1.0f, std::move(callback));
    return *this;
}
Sequence Sequence::InsertCallback(float atSeconds, TweenCallback callback) const {
    if (auto* s = TweenScheduler::Current()) s->AddCallback(_slot, _serial, AtOrZero(atSeconds), std::move(callback));
    return *this;
}
Sequence Sequence::AppendInterval(float seconds) const {
    // The last argument chooses the end: false adds the interval at the back, true at the front.
    if (auto* s = TweenScheduler::Current()) s->AddInterval(_slot, _serial, seconds, false);
    return *this;
}
Sequence Sequence::PrependInterval(float seconds) const {
    if (auto* s = TweenScheduler::Current()) s->AddInterval(_slot, _serial, seconds, true);
    return *this;
}

// Starting tweens ----------------------------------------------------------------------------------

Tween DoMove(Transform& transform, glm::vec3 to, float duration) {
    return Make("DoMove", Kind::Position, transform, to, duration);
}
Tween DoLocalMove(Transform& transform, glm::vec3 to, float duration) {
    return Make("DoLocalMove", Kind::LocalPosition, transform, to, duration);
}
Tween DoLocalRotate(Transform& transform, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
    // This mode hands the angles over as Euler degrees, while the other goes through the rotation
    // kind.
    if (mode == RotateMode::FastBeyond360)
        return Make("DoLocalRotate", Kind::LocalEuler, transform, eulerDegrees, duration);
    Tween t = Make("DoLocalRotate", Kind::LocalRotation, transform, eulerDegrees, duration);
    // The quaternion overload fills the same kind's target with x, y, z, w, but here it holds
    // degrees with w = 0. SetEulerTarget has to follow at once to tell the scheduler which of the
    // two it has.
    if (auto* s = TweenScheduler::Current()) s->SetEulerTarget(t);
    return t;
}
Tween DoLocalRotate(Transform& transform, glm::quat to, float duration) {
    TweenScheduler* s = Scheduler("DoLocalRotate");
    if (!s) return {};
    // Components are packed by name because glm::quat's constructor takes w first. Make accepts
    // only a glm::vec3, so this overload calls Create itself.
    return s->Create(Kind::LocalRotation, &transform, transform.Object().Handle(), glm::vec4(to.x, to.y, to.z, to.w),
                     duration);
}
Tween DoScale(Transform& transform, glm::vec3 to, float duration) {
    return Make("DoScale", Kind::Scale, transform, to, duration);
}
Tween DoScale(Transform& transform, float to, float duration) { return DoScale(transform, glm::vec3(to), duration); }
Tween DoLookAt(Transform& transform, glm::vec3 worldTarget, float duration) {
    // Passes the world point itself as the target, not a rotation worked out here.
    return Make("DoLookAt", Kind::LookAt, transform, worldTarget, duration);
}

Tween DoFloat(float from, float to, float duration, FloatSetter setter) {
    // Checked before the scheduler is looked up, so an empty setter neither creates one nor leaves
    // a tween behind.
    if (!setter) {
        Log::Warning("DoFloat: the setter is empty; no tween started");
        return {};
    }
    TweenScheduler* s = Scheduler("DoFloat");
    if (!s) return {};
    // There is no field to read a start value from, so `from` is passed explicitly. The tween also
    // starts with an empty object handle; SetTarget can tie it to an object.
    Tween t = s->Create(Kind::FloatSetter, nullptr, {}, glm::vec4(to, 0, 0, 0), duration, from);
    // The setter is stored through the tween's handle, so it can only follow Create.
    s->SetSetter(t, std::move(setter));
    return t;
}
Tween DoFloat(Object& owner, float* field, float to, float duration) {
    return MakeField("DoFloat", Kind::FloatField, owner, field, glm::vec4(to, 0, 0, 0), duration);
}
Tween DoFade(Object& owner, float* alphaField, float to, float duration) {
    // The same tween as DoFloat on a field; only the name in the warnings differs.
    return MakeField("DoFade", Kind::FloatField, owner, alphaField, glm::vec4(to, 0, 0, 0), duration);
}
Tween DoColor(Object& owner, glm::vec4* colorField, glm::vec4 to, float duration) {
    return MakeField("DoColor", Kind::ColorField, owner, colorField, to, duration);
}

// Tweens -------------------------------------------------------------------------------------------

platform::Sequence Tweens::Sequence() {
    TweenScheduler* s = Scheduler("Tweens::Sequence");
    // Inside this class Sequence names the function, so the type needs its namespace.
    return s ? s->CreateSequence() : platform::Sequence();
}
int Tweens::Kill(Object& target, bool complete) {
    auto* s = TweenScheduler::Current();
    // Returns 0 without a scheduler, and gives no warning, unlike starting a tween.
    return s ? s->Kill(target.Handle(), complete) : 0;
}
bool Tweens::IsTweening(Object& target) {
    auto* s = TweenScheduler::Current();
    return s && s->IsTweening(target.Handle());
}
int Tweens::KillAll(bool complete) {
    auto* s = TweenScheduler::Current();
    return s ? s->KillAll(complete) : 0;
}
int Tweens::Count() {
    auto* s = TweenScheduler::Current();
    return s ? s->Count() : 0;
}

}  // namespace platform
