#include "flow/base/TransformEx.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <vector>

platform::Transform& TransformEx::DestroyChildren(platform::Transform& transform) {
    // A copy: a kill callback may re-parent or add children while we walk the list.
    const std::vector<platform::Transform*> children(transform.Children().begin(), transform.Children().end());
    for (platform::Transform* child : children) {
        platform::SceneObject& object = child->Object();
        if (platform::Tweens::IsTweening(object)) platform::Tweens::Kill(object, false);
        object.GetWorld().Destroy(object);
    }
    return transform;
}
