#pragma once
// Base of the hero and the buyers: the stack a character carries (_myHeap), the two timed loops
// that move goods one at a time between that stack and another heap, and the animation commands.
//
//   StartFillHeap(tray);   // gives the tray's preferred kind from the stack, one item per pass
//   StartTakeHeap(field);  // takes the field's top item onto the stack, one per pass
//
// A loop waits the other heap's ActionDelay(), then every frame checks whether an item can move;
// after moving one it pauses _actionInterval seconds. A loop runs until stopped, restarted for the
// same heap, or the character goes; one whose heap is destroyed ends by itself. Subclasses decide
// when loops start and stop.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

#include <utility>
#include <vector>

class Heap;

class Character : public platform::Component {
public:
    static constexpr int DefaultAnimationStateName = platform::Animator::StringToHash("Default");
    static constexpr int CarryAnimationStateName = platform::Animator::StringToHash("Carry");
    static constexpr int GatheringAnimationStateName = platform::Animator::StringToHash("Gathering");
    static constexpr int AnimationMoveSpeed = platform::Animator::StringToHash("move_speed");

    Character();

    static void Describe(platform::TypeBuilder<Character>& t);

protected:
    /// Starts a loop giving the stack's items of `heap`'s preferred kind to `heap`, replacing the
    /// one running for it.
    void StartFillHeap(Heap& heap);
    /// Stops the fill loop for `heap`, if any.
    void StopFillHeap(Heap& heap);
    /// Starts a loop taking `heap`'s top items onto the stack, replacing the one running for it.
    void StartTakeHeap(Heap& heap);
    /// Stops the take loop for `heap`, if any.
    void StopTakeHeap(Heap& heap);

    /// Cross-fades, over `duration` seconds, to the empty-handed, carrying or harvesting state.
    void SetDefaultAnimation(float duration);
    void SetCarryAnimation(float duration);
    void SetGatheringAnimation(float duration);
    /// The move speed parameter: 1 is full walking speed.
    void SetSpeed(float speed);

    /// Degrees per second.
    float _rotateSpeed = 720.0f;
    platform::Ref<platform::Rigidbody> _rigidbody;
    /// The visible model, a child of the character: the hero turns it, not the root.
    platform::Ref<platform::SceneObject> _modelTransform;
    platform::Ref<Heap> _myHeap;
    /// Seconds a loop pauses after each item it moved.
    float _actionInterval = 0.5f;

private:
    /// A running loop and the heap it works on; the Ref tells a destroyed heap from one that
    /// later took its address.
    struct Loop {
        platform::Ref<Heap> heap;
        platform::RoutineHandle routine;
    };
    // A few at most: a flat list keeps its storage, so starting a loop allocates nothing.
    using LoopMap = std::vector<std::pair<Heap*, Loop>>;

    void StartLoop(LoopMap& loops, Heap& heap, platform::Routine routine);
    void StopLoop(LoopMap& loops, Heap& heap);
    void CrossFade(int animationNameHash, float duration);

    platform::Routine FillHeapCor(platform::Ref<Heap> heap);
    platform::Routine TakeHeapCor(platform::Ref<Heap> heap);

    platform::Ref<platform::Animator> _animator;
    LoopMap _fillDict;
    LoopMap _takeDict;
};
