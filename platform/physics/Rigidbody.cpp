/*
 * Puts a body into its world's physics on activation and takes it out on deactivation; setters
 * store the new value first, then pass it on while there is a physics world.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace platform {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("_isKinematic", &Rigidbody::_isKinematic).Field("_mass", &Rigidbody::_mass);
}

glm::vec3 Rigidbody::Velocity() const {
    // Plane y is world z: a stored {2, 3} reads back as {2, 0, 3}.
    if (!_body) return {_velocity.x, 0.0f, _velocity.y};
    const b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, 0.0f, v.y};
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    _velocity = {velocity.x, velocity.z};
    if (_physics) _physics->SetVelocity(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    _isKinematic = kinematic;
    if (_physics) _physics->SetKinematic(*this);
}

void Rigidbody::OnActivate() { PhysicsWorld::Of(GetObject().GetWorld()).AddBody(*this); }

void Rigidbody::OnDeactivate() {
    if (_physics) _physics->RemoveBody(*this);
}

}  // namespace platform

CANDY_COMPONENT(platform::Rigidbody)
