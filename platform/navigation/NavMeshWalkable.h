#pragma once
// Walkable floor for navigation: a rectangle in the object's local x/z plane. The nearest
// NavMeshSurface above it in the hierarchy walks on it once the surface is built.
//
//   {"name": "Floor", "position": [0, 0, 0],
//    "components": [{"type": "NavMeshWalkable", "fields": {"_size": [40, 30]}}]}
//
// The rectangle follows the object's transform: position, rotation (a tilted floor is a ramp)
// and scale. Only active, enabled floors count.

#include "platform/core/Component.h"

#include <array>

#include <glm/glm.hpp>

namespace platform {

template <class T>
class TypeBuilder;

class NavMeshWalkable : public Component {
public:
    /// Extent along local x and local z, in local units (default 10 × 10).
    glm::vec2 _size{10.0f, 10.0f};
    /// Centre of the rectangle in local coordinates (its y lifts the floor).
    glm::vec3 _center{0.0f};

    /// The four corners in world space, counter-clockwise seen from above for an unmirrored object.
    std::array<glm::vec3, 4> WorldCorners() const;

    static void Describe(TypeBuilder<NavMeshWalkable>& t);
};

}  // namespace platform
