#include "platform/navigation/NavMeshWalkable.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace platform {

std::array<glm::vec3, 4> NavMeshWalkable::WorldCorners() const {
    const Transform& t = GetTransform();
    const glm::vec2 h = _size * 0.5f;
    // Seen from above (+y toward the viewer, +x right, +z up the page) this order turns left.
    return {
        t.TransformPoint(_center + glm::vec3(-h.x, 0.0f, -h.y)), t.TransformPoint(_center + glm::vec3(h.x, 0.0f, -h.y)),
        t.TransformPoint(_center + glm::vec3(h.x, 0.0f, h.y)), t.TransformPoint(_center + glm::vec3(-h.x, 0.0f, h.y))};
}

void NavMeshWalkable::Describe(TypeBuilder<NavMeshWalkable>& t) {
    t.Field("_size", &NavMeshWalkable::_size).Field("_center", &NavMeshWalkable::_center);
}

CANDY_COMPONENT(NavMeshWalkable)

}  // namespace platform
