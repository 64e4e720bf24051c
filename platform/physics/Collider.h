#pragma once
// Colliders on the floor plane. A solid collider stops moving bodies and is a navigation
// obstacle; a trigger only reports what enters, stays in and leaves it. Switching a collider
// off (SetEnabled(false)) or deactivating its object takes it out of the world.
// Sizes are local to the object and scaled by its world scale; the floor plane is x/z, and the
// height (y) only matters to ray casts.
//
// A collider is a fixture of the nearest active Rigidbody on its object or an ancestor; without
// one it is static and follows its object's transform (place, turn and scale) each physics step.
// Its place and scale under a Rigidbody are read when it joins the body; call ShapeChanged after
// changing them.

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

class b2Body;
class b2Fixture;

namespace platform {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

class Collider : public Component {
public:
    bool _isTrigger = false;
    glm::vec3 _center{0.0f};

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    /// The Rigidbody whose body this collider is part of; nullptr for a static collider or one
    /// that is not in the world (switched off, object inactive).
    Rigidbody* AttachedRigidbody() const { return _attachedBody; }
    /// The outline of the collider on the floor plane, in world x/z, counter-clockwise seen from above.
    virtual void Footprint(std::vector<glm::vec2>& outline) const = 0;
    /// World-space box enclosing the collider (for ray casts and bounds).
    virtual void WorldBounds(glm::vec3& min, glm::vec3& max) const = 0;
    /// Distance along `direction` (unit length) from `origin` to where the ray enters the collider's
    /// solid, if that is within [0, maxDistance]. A ray that starts inside does not hit it.
    virtual bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance) const = 0;

    /// Called when a shape setting or the collider's place under its body changed, so the
    /// physics body follows.
    void ShapeChanged();

    static void Describe(TypeBuilder<Collider>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _physics = nullptr;  // set while the collider is in a physics world
    b2Fixture* _fixture = nullptr;
    b2Body* _staticBody = nullptr;  // the collider's own body when no Rigidbody carries it
    Rigidbody* _attachedBody = nullptr;
    // Where the object was when its static body was last placed, to notice moves cheaply.
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _syncedScale{0.0f};
    int _index = -1;  // position in the physics world's collider list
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
    bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance) const override;

    static void Describe(TypeBuilder<BoxCollider>& t);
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
    /// Radius on the floor plane after the object's scale (the larger of x and z).
    float WorldRadius() const;
    void Footprint(std::vector<glm::vec2>& outline) const override;
    void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance) const override;

    static void Describe(TypeBuilder<CircleCollider>& t);
};

}  // namespace platform
