#pragma once
// A moving body on the floor plane. The game sets its velocity (x and z; y is ignored); solid
// colliders stop it, and physics never turns it. After each physics step the body's position is
// written to its object's transform (y left as it is); moving the transform in between moves
// the body there.
//
// The colliders on its object and below it (down to the next Rigidbody) are its fixtures. A
// kinematic body is not moved by physics at all: it follows its transform and still reports
// triggers, like a body carried by a navigation agent.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

class b2Body;

namespace platform {

class PhysicsWorld;
template <class T>
class TypeBuilder;

class Rigidbody : public Component {
public:
    bool _isKinematic = false;
    /// Kilograms; only the ratio between bodies that push each other matters.
    float _mass = 1.0f;

    bool IsKinematic() const { return _isKinematic; }
    /// A kinematic body keeps no velocity of its own and is never pushed.
    void SetKinematic(bool kinematic);
    /// The body's velocity in metres per second, y always 0. After a step this is what the
    /// contacts left of the velocity the game asked for (0 along a wall the body pushes into).
    glm::vec3 Velocity() const;
    /// Applies from the next physics step; kept while the object is inactive.
    void SetVelocity(glm::vec3 velocity);

    static void Describe(TypeBuilder<Rigidbody>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _physics = nullptr;
    b2Body* _body = nullptr;
    glm::vec2 _velocity{0.0f};  // floor-plane velocity while there is no body
    int _index = -1;            // position in the physics world's body list
};

}  // namespace platform
