#pragma once
// Colliders on the floor plane. A solid collider stops moving bodies and is a navigation
// obstacle; a trigger only reports what enters, stays in and leaves it. Switching a collider
// off (SetEnabled(false)) or deactivating its object takes it out of the world.
// Sizes are local to the object and scaled by its world scale; the floor plane is x/z, and the
// height (y) only matters to ray casts.

#include "platform/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {

class Collider : public Component {
public:
    bool _isTrigger = false;
    glm::vec3 _center{0.0f};

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    /// The outline of the collider on the floor plane, in world x/z, counter-clockwise seen from above.
    virtual void Footprint(std::vector<glm::vec2>& outline) const = 0;
    /// World-space box enclosing the collider (for ray casts and bounds).
    virtual void WorldBounds(glm::vec3& min, glm::vec3& max) const = 0;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    /// Called when a shape setting changed so the physics body follows.
    void ShapeChanged();
};

class BoxCollider : public Collider {
public:
    glm::vec3 _size{1.0f};
    void SetSize(glm::vec3 size) {
        _size = size;
        ShapeChanged();
    }
    void Footprint(std::vector<glm::vec2>& outline) const override;
    void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
};

/// A vertical cylinder: a circle on the floor plane.
class CircleCollider : public Collider {
public:
    float _radius = 0.5f;
    float _height = 2.0f;
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }
    void Footprint(std::vector<glm::vec2>& outline) const override;
    void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
};

}  // namespace platform
