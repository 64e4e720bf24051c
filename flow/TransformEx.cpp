#include "flow/TransformEx.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/World.h"

#include <vector>

platform::Transform& TransformEx::DestroyChildren(platform::Transform& transform) {
    // A copy: a kill callback may re-parent or add children while we walk the list.
    const std::vector<platform::Transform*> children = transform.Children();
    for (platform::Transform* child : children) {
        platform::SceneObject& object = child->Object();
        if (platform::Tweens::IsTweening(object)) platform::Tweens::Kill(object, false);
        object.GetWorld().Destroy(object);
    }
    return transform;
}
