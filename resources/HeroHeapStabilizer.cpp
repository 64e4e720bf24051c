/*
 * Centres the heap between the hands each frame, skipping the frame while any of the three
 * references is empty.
 */
#include "resources/HeroHeapStabilizer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

void HeroHeapStabilizer::OnAfterUpdate() {
    platform::SceneObject* left = _leftHand.Get();
    platform::SceneObject* right = _rightHand.Get();
    platform::SceneObject* heap = _heapTransform.Get();
    if (!left || !right || !heap) return;
    const glm::vec3 l = left->GetTransform().Position();
    const glm::vec3 r = right->GetTransform().Position();
    platform::Transform& t = heap->GetTransform();
    // Hands at x 0 and 2 give x 1, before the offset.
    t.SetPosition(l + (r - l) * 0.5f + t.Forward() * _zOffset);
}

CANDY_COMPONENT(HeroHeapStabilizer)
