#pragma once
// Meshes generated in code: boxes, cylinders, spheres, planes and combinations of them, each with
// its bounding box, so renderer bounds exist without a graphics device. Registered meshes live for
// the process and are named in files as {"mesh": "Cube"}.
//
// Built-in names: "Cube" (1 m edges), "Sphere" (1 m across), "Cylinder" (radius 0.5 m, 2 m tall,
// axis y), "Capsule" (a cylinder with round ends, radius 0.5 m, 2 m tall), "Plane" (10 x 10 m
// in xz, facing +y). All are centred on the origin.

#include "platform/content/ComponentRegistry.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// An axis-aligned box; a default one is the empty box at the origin.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    static Bounds FromCenterSize(glm::vec3 center, glm::vec3 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
    /// Grows the box to hold `point` / `other`.
    void Encapsulate(glm::vec3 point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void Encapsulate(const Bounds& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    bool Contains(glm::vec3 p) const {
        return glm::all(glm::lessThanEqual(min, p)) && glm::all(glm::lessThanEqual(p, max));
    }
    /// The axis-aligned box around this box's corners carried by `matrix` (an affine transform).
    Bounds Transformed(const glm::mat4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Mesh {
public:
    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        glm::vec2 uv{0.0f};
        glm::vec4 color{1.0f};  ///< multiplied with the material's colour
    };
    /// One piece of a combination: a mesh placed by a matrix and tinted.
    struct Part {
        const Mesh* mesh = nullptr;
        glm::mat4 transform{1.0f};
        glm::vec4 color{1.0f};
    };

    /// Triangles: three indices each, every one below the vertex count (else std::invalid_argument).
    /// The bounding box is the box around the vertices.
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    const std::string& Name() const { return _name; }
    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    /// The box around the vertices, in the mesh's own space.
    const platform::Bounds& Bounds() const { return _bounds; }

    // Generators. Sizes in metres, centred on the origin; faces wound counter-clockwise seen from
    // outside, normals pointing out.
    static Mesh Box(std::string name, glm::vec3 size);
    /// Axis along y; `segments` (at least 3) around it.
    static Mesh Cylinder(std::string name, float radius, float height, int segments = 16);
    /// `segments` (at least 3) around y, `rings` (at least 2) from pole to pole.
    static Mesh Sphere(std::string name, float radius, int segments = 16, int rings = 8);
    /// In the xz plane, facing +y.
    static Mesh Plane(std::string name, glm::vec2 size);
    /// The parts' triangles in one mesh, each part's vertices carried by its matrix (normals by
    /// its rotation) and multiplied by its colour. Parts without a mesh are skipped.
    static Mesh Combine(std::string name, const std::vector<Part>& parts);

    // Registry ----------------------------------------------------------------------------------
    /// Keeps `mesh` for the process under its name; a name already taken throws std::invalid_argument.
    static const Mesh& Register(Mesh mesh);
    /// The registered mesh (built-ins included), or nullptr.
    static const Mesh* Find(std::string_view name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();

private:
    std::string _name;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    platform::Bounds _bounds;
};

/// A mesh field: {"mesh": "Name"} names a registered mesh, null none.
template <>
struct FieldCodec<const Mesh*> {
    static const Mesh* Read(const nlohmann::json& j, const ReadContext& c, const std::string& p);
};

}  // namespace platform
