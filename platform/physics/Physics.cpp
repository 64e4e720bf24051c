/*
 * Casts a ray by testing the current world's colliders one by one and keeping the closest entry.
 */
#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace platform {

Collider* Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, bool hitTriggers) {
    if (!World::HasCurrent()) return nullptr;
    const PhysicsWorld* physics = PhysicsWorld::Find(World::Current());
    const float length = glm::length(direction);
    if (!physics || !(length > 0.0f) || !std::isfinite(length)) return nullptr;
    direction /= length;
    Collider* nearest = nullptr;
    float best = maxDistance;
    for (Collider* c : physics->Colliders()) {
        if (!hitTriggers && c->IsTrigger()) continue;
        float d = 0.0f;
        // Each hit shortens the range for the rest. Without the !nearest test a hit at exactly
        // maxDistance would be lost; on a tie the earlier collider stays.
        if (c->IntersectRay(origin, direction, best, d) && (!nearest || d < best)) {
            nearest = c;
            best = d;
        }
    }
    return nearest;
}

}  // namespace platform
