#pragma once
// Queries against the colliders of the running world.

#include <glm/glm.hpp>

namespace platform {

class Collider;

class Physics {
public:
    Physics() = delete;

    /// The nearest collider (active and enabled) that a ray from `origin` along `direction` enters
    /// within `maxDistance` metres; nullptr when none does. Boxes are tested as the oriented boxes
    /// they are, circles as vertical cylinders of their height. A collider the ray starts inside is
    /// not hit. With `hitTriggers` false, triggers are passed through.
    static Collider* Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = 1e9f, bool hitTriggers = true);
};

}  // namespace platform
