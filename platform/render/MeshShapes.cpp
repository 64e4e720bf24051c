#include "platform/render/MeshShapes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>

namespace platform::shapes {

glm::mat4 Place(const Shape& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), s.position);
    m = glm::rotate(m, glm::radians(s.eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(s.eulerDegrees.x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(s.eulerDegrees.z), glm::vec3(0, 0, 1));
    return glm::scale(m, s.scale);
}

namespace {

// A face's plane: points p with dot(normal, p) <= offset lie behind it.
struct Plane {
    glm::vec3 normal;
    float offset;
};

// The solid a convex part closes, as the planes of its faces; empty for a part that closes
// nothing (a flat face: a closed surface's faces, weighted by area, face every way evenly).
std::vector<Plane> SolidOf(const Mesh& mesh, const glm::mat4& place) {
    std::vector<Plane> planes;
    glm::vec3 facing{0.0f};
    float area = 0.0f;
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    const auto at = [&](std::uint32_t k) { return glm::vec3(place * glm::vec4(v[k].position, 1.0f)); };
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const glm::vec3 a = at(i[t]);
        const glm::vec3 n = glm::cross(at(i[t + 1]) - a, at(i[t + 2]) - a);
        const float length = glm::length(n);
        if (length == 0.0f) continue;
        planes.push_back({n / length, glm::dot(n, a) / length});
        facing += n;
        area += length;
    }
    if (planes.size() < 4 || glm::length(facing) > 1e-3f * area) return {};
    return planes;
}

// Whether `p` is behind every plane of `solid` by at least `depth` (a negative depth takes in
// points just outside its surface).
bool Within(const std::vector<Plane>& solid, glm::vec3 p, float depth) {
    for (const Plane& plane : solid)
        if (glm::dot(plane.normal, p) > plane.offset - depth) return false;
    return !solid.empty();
}

}  // namespace

Mesh WithoutHiddenFaces(const Mesh& mesh, const std::vector<Mesh::Part>& parts) {
    // Deeper in than a decal laid on a face sits; on a surface is within this much of it.
    constexpr float kDepth = 1e-4f;
    const auto& vertices = mesh.Vertices();
    std::vector<std::vector<Plane>> solids;
    std::vector<std::size_t> partEnds;  // where each part's indices end in the combined mesh
    for (const Mesh::Part& part : parts) {
        solids.push_back(part.mesh ? SolidOf(*part.mesh, part.transform) : std::vector<Plane>{});
        partEnds.push_back((partEnds.empty() ? 0 : partEnds.back()) + (part.mesh ? part.mesh->Indices().size() : 0));
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(mesh.Indices().size());
    std::size_t part = 0;
    for (std::size_t t = 0; t + 2 < mesh.Indices().size(); t += 3) {
        while (part < partEnds.size() && t >= partEnds[part]) ++part;
        const std::uint32_t* i = &mesh.Indices()[t];
        const glm::vec3 a = vertices[i[0]].position, b = vertices[i[1]].position, c = vertices[i[2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (const float area = glm::length(face); area > 0.0f && face.y < -0.999f * area) continue;
        // Inside another part, or on the surface of an earlier one (whose own face there stays).
        bool buried = false;
        for (std::size_t other = 0; other < solids.size() && !buried; ++other) {
            if (other == part) continue;
            const float depth = other < part ? -kDepth : kDepth;
            buried =
                Within(solids[other], a, depth) && Within(solids[other], b, depth) && Within(solids[other], c, depth);
        }
        if (!buried) kept.insert(kept.end(), i, i + 3);
    }
    // Vertices no triangle uses any more go too, keeping the order of the rest.
    std::vector<std::uint32_t> moved(vertices.size(), UINT32_MAX);
    std::vector<Mesh::Vertex> used;
    for (std::uint32_t& i : kept) {
        if (moved[i] == UINT32_MAX) {
            moved[i] = static_cast<std::uint32_t>(used.size());
            used.push_back(vertices[i]);
        }
        i = moved[i];
    }
    return Mesh(mesh.Name(), std::move(used), std::move(kept));
}

void Register(const char* name, const std::vector<Shape>& shapes) {
    std::vector<Mesh::Part> parts;
    parts.reserve(shapes.size());
    for (const Shape& s : shapes) parts.push_back({&s.mesh, Place(s), s.color});
    Mesh::Register(WithoutHiddenFaces(Mesh::Combine(name, parts), parts));
}

Mesh Box() { return Mesh::Box("part", glm::vec3(1.0f)); }
Mesh Ball(int segments) { return Mesh::Sphere("part", 0.5f, segments, segments / 2); }
Mesh Drum(int segments) { return Mesh::Cylinder("part", 0.5f, 1.0f, segments); }
Mesh Face() { return Mesh::Plane("part", glm::vec2(1.0f)); }

}  // namespace platform::shapes
