#include "platform/render/MeshShapes.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform::shapes {

glm::mat4 Place(const Shape& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), s.position);
    m = glm::rotate(m, glm::radians(s.eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(s.eulerDegrees.x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(s.eulerDegrees.z), glm::vec3(0, 0, 1));
    return glm::scale(m, s.scale);
}

void Register(const char* name, const std::vector<Shape>& shapes) {
    std::vector<Mesh::Part> parts;
    parts.reserve(shapes.size());
    for (const Shape& s : shapes) parts.push_back({&s.mesh, Place(s), s.color});
    Mesh::Register(Mesh::Combine(name, parts));
}

Mesh Box() { return Mesh::Box("part", glm::vec3(1.0f)); }
Mesh Ball(int segments) { return Mesh::Sphere("part", 0.5f, segments, segments / 2); }
Mesh Drum(int segments) { return Mesh::Cylinder("part", 0.5f, 1.0f, segments); }
Mesh Face() { return Mesh::Plane("part", glm::vec2(1.0f)); }

}  // namespace platform::shapes
