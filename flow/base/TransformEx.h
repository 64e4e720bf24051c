#pragma once
// Tools on transforms.

namespace platform {
class Transform;
}

class TransformEx {
public:
    TransformEx() = delete;

    /// For each direct child of `transform`: kills the tweens running on the child's object
    /// without completing them, then destroys that object (and its children) at the end of the
    /// frame. Returns `transform`, for chaining.
    static platform::Transform& DestroyChildren(platform::Transform& transform);
};
