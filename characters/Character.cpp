/*
 * Moves goods one at a time between the character's own heap and the heaps it stands at, with a
 * separate routine for each heap and direction. The start methods file a routine under its heap's
 * address in _fillDict or _takeDict, and the stop methods end it and drop the entry. A routine
 * also ends by itself once its heap is gone. Emptying the stack or putting the first item on it
 * switches the animation.
 */
#include "characters/Character.h"

#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"

#include <algorithm>
#include <utility>

CANDY_COMPONENT(Character)

namespace {
constexpr float kStackAnimationFade = 0.25f;
// Heaps a character may stand at at once: room made up front.
constexpr std::size_t kLoopsAtOnce = 4;
}  // namespace

Character::Character() {
    _fillDict.reserve(kLoopsAtOnce);
    _takeDict.reserve(kLoopsAtOnce);
}

void Character::Describe(platform::TypeBuilder<Character>& t) {
    t.Field("_rotateSpeed", &Character::_rotateSpeed)
        .Field("_rigidbody", &Character::_rigidbody)
        .Field("_modelTransform", &Character::_modelTransform)
        .Field("_animator", &Character::_animator)
        .Field("_myHeap", &Character::_myHeap)
        .Field("_actionInterval", &Character::_actionInterval, platform::FieldRule::NonNegative);
}

void Character::StartFillHeap(Heap& heap) { StartLoop(_fillDict, heap, FillHeapCor(&heap)); }

void Character::StopFillHeap(Heap& heap) { StopLoop(_fillDict, heap); }

void Character::StartTakeHeap(Heap& heap) { StartLoop(_takeDict, heap, TakeHeapCor(&heap)); }

void Character::StopTakeHeap(Heap& heap) { StopLoop(_takeDict, heap); }

// Starting again for the same heap replaces the old loop, so its initial delay runs anew. A
// routine that is no longer running after the start gets no entry.
void Character::StartLoop(LoopMap& loops, Heap& heap, platform::Routine routine) {
    StopLoop(loops, heap);
    // Loops of destroyed heaps have ended by themselves; their entries go here.
    std::erase_if(loops, [](const auto& entry) { return !entry.second.heap; });
    platform::RoutineHandle handle = StartRoutine(std::move(routine));
    if (!handle.IsRunning()) return;
    // StopLoop has already removed this heap's entry, so a match here can only be one added while
    // StartRoutine ran.
    auto found = std::find_if(loops.begin(), loops.end(), [&](const auto& entry) { return entry.first == &heap; });
    if (found != loops.end())
        found->second = Loop{&heap, handle};
    else
        loops.emplace_back(&heap, Loop{&heap, handle});
}

// Entries are matched by address alone, so the key of a destroyed heap is never dereferenced. A
// heap without an entry is ignored.
void Character::StopLoop(LoopMap& loops, Heap& heap) {
    auto found = std::find_if(loops.begin(), loops.end(), [&](const auto& entry) { return entry.first == &heap; });
    if (found == loops.end()) return;
    StopRoutine(found->second.routine);
    loops.erase(found);
}

void Character::SetDefaultAnimation(float duration) { CrossFade(DefaultAnimationStateName, duration); }

void Character::SetCarryAnimation(float duration) { CrossFade(CarryAnimationStateName, duration); }

void Character::SetGatheringAnimation(float duration) { CrossFade(GatheringAnimationStateName, duration); }

void Character::SetSpeed(float speed) {
    if (platform::Animator* animator = _animator.Get()) animator->SetFloat(AnimationMoveSpeed, speed);
}

void Character::CrossFade(int animationNameHash, float duration) {
    // Layer 0, from the state's beginning, over `duration` seconds: the animator's only kind of fade.
    if (platform::Animator* animator = _animator.Get()) animator->CrossFade(animationNameHash, duration);
}

platform::Routine Character::FillHeapCor(platform::Ref<Heap> target) {
    co_await platform::WaitForSeconds(target->ActionDelay());
    while (true) {
        // Yields on each pass, even when nothing can be moved; otherwise a full target would keep
        // the loop spinning within one frame. It also limits transfers to one per frame when the
        // interval is 0.
        co_await platform::NextFrame{};
        // Looked up again after each wait, because the heap may have been destroyed meanwhile.
        Heap* heap = target.Get();
        if (!heap) co_return;
        Heap* mine = _myHeap.Get();
        const ResourceData* preferred = heap->PreferredResource();
        Resource* item = nullptr;
        if (mine && !mine->IsRealEmpty() && !heap->IsRealFull() && preferred &&
            mine->GetResource(preferred->Type(), item)) {
            item->FlyToParabolic(*heap);
            // Checked after the item has left, so only handing over the last one ends the carrying
            // pose.
            if (mine->GoalCount() == 0) SetDefaultAnimation(kStackAnimationFade);
            co_await platform::WaitForSeconds(_actionInterval);
        }
    }
}

platform::Routine Character::TakeHeapCor(platform::Ref<Heap> source) {
    co_await platform::WaitForSeconds(source->ActionDelay());
    while (true) {
        co_await platform::NextFrame{};
        Heap* heap = source.Get();
        if (!heap) co_return;
        Heap* mine = _myHeap.Get();
        Resource* item = nullptr;
        // Unlike filling, taking asks for no particular type. The item is requested last, once
        // there is room for it.
        if (mine && !mine->IsRealFull() && !heap->IsRealEmpty() && heap->GetResource(item)) {
            item->FlyTo(*mine);
            // Only the step from 0 to 1 starts the fade; at 2 or more the carrying animation is
            // not restarted.
            if (mine->GoalCount() == 1) SetCarryAnimation(kStackAnimationFade);
            co_await platform::WaitForSeconds(_actionInterval);
        }
    }
}
