#pragma once
// A character with no behaviour of its own, for tests that move goods with the transfer loops.

#include "characters/Character.h"
#include "platform/physics/Rigidbody.h"
#include "resources/Heap.h"

namespace testsupport {

/// Opens the loops and animation commands to the tests.
class StandInCharacter : public Character {
public:
    using Character::SetCarryAnimation;
    using Character::SetDefaultAnimation;
    using Character::SetGatheringAnimation;
    using Character::SetSpeed;
    using Character::StartFillHeap;
    using Character::StartTakeHeap;
    using Character::StopFillHeap;
    using Character::StopTakeHeap;

    float RotateSpeed() const { return _rotateSpeed; }
    float ActionInterval() const { return _actionInterval; }
    platform::Rigidbody* Body() const { return _rigidbody.Get(); }
    platform::SceneObject* Model() const { return _modelTransform.Get(); }
    Heap* Stack() const { return _myHeap.Get(); }

    static void Describe(platform::TypeBuilder<StandInCharacter>& t) { t.Inherit<Character>(); }
};

}  // namespace testsupport
