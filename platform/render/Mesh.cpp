/*
 * Builds triangle meshes from simple shapes, merges meshes into one, and keeps a process-wide
 * registry that authored files refer to by name. The shape makers feed vertices and faces to a
 * Builder, which fixes the winding and hands its arrays to the Mesh constructor, where the indices
 * are checked and the bounds computed. The registry is filled with the built-in shapes on first
 * access, and a registered mesh is never replaced or removed.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace platform {

// Half extents of 0.5 turned 45 degrees about y become 0.707 on x and z and stay 0.5 on y. The
// result encloses the turned box, so it can be looser than bounds taken from the transformed
// vertices. The matrix must be affine, since the w of the product is dropped.
Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    // The centre moves with the matrix; each world extent is the sum of the box's extents
    // projected onto that axis.
    const glm::vec3 center = glm::vec3(matrix * glm::vec4(Center(), 1.0f));
    const glm::vec3 e = Extents();
    glm::vec3 extents(0.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) extents[row] += std::abs(matrix[col][row]) * e[col];
    return {center - extents, center + extents};
}

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : _name(std::move(name)), _vertices(std::move(vertices)), _indices(std::move(indices)) {
    // The checks read the members because the parameters have already been moved from.
    if (_indices.size() % 3 != 0)
        throw std::invalid_argument(
            fmt::format("mesh \"{}\": {} indices do not make whole triangles", _name, _indices.size()));
    for (std::uint32_t i : _indices)
        if (i >= _vertices.size())
            throw std::invalid_argument(
                fmt::format("mesh \"{}\": index {} is past its {} vertices", _name, i, _vertices.size()));
    // Starting from the first vertex keeps the origin out of the bounds of a mesh that lies away
    // from it. A mesh without vertices keeps its default bounds.
    if (!_vertices.empty()) {
        _bounds = {_vertices.front().position, _vertices.front().position};
        for (const Vertex& v : _vertices) _bounds.Encapsulate(v.position);
    }
}

namespace {

// Collects triangles, winding each so that (b - a) x (c - a) agrees with its vertices' normals.
struct Builder {
    std::vector<Mesh::Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // Returns the new vertex's index for use in Triangle and Quad. The colour is white, so
    // multiplying by a part's colour in Combine gives exactly that colour.
    std::uint32_t Add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        vertices.push_back({position, normal, uv, glm::vec4(1.0f)});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& va = vertices[a];
        const auto& vb = vertices[b];
        const auto& vc = vertices[c];
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // Callers may therefore pass corners in either direction. For corners (0,0,0), (1,0,0),
        // (0,0,1) with normals up, the cross product is (0,-1,0) and the dot product -3, so b and
        // c change places.
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners must follow one another around the edge, because the quad is split along the
    // diagonal from a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the arrays out, so the builder is used up afterwards.
    Mesh Finish(std::string name) { return Mesh(std::move(name), std::move(vertices), std::move(indices)); }
};

// A sphere whose upper half is lifted and lower half lowered by half of `stretch`: with a
// stretch of 0 a sphere, else a capsule whose straight part is `stretch` long.
Mesh Rounded(std::string name, float radius, float stretch, int segments, int rings) {
    // With a single ring both rows would be poles and the shape would have no surface.
    if (segments < 3 || rings < 2)
        throw std::invalid_argument(fmt::format("mesh \"{}\": needs at least 3 segments and 2 rings", name));
    struct Row {
        float theta, lift;
    };
    std::vector<Row> rows;
    const float half = stretch * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        // Without a stretch the two equator rows would coincide and leave a band of triangles with
        // no area. The built-in capsule, with 8 rings, gets 10 rows: 9 plus the repeated equator.
        if (stretch > 0.0f && 2 * i == rings) {
            rows.push_back({theta, half});  // the equator twice: the straight part joins them
            rows.push_back({theta, -half});
        } else {
            rows.push_back({theta, 2 * i < rings ? half : -half});
        }
    }
    Builder b;
    const auto columns = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for its uv
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Runs from 1 at the top row to 0 at the bottom in equal steps per row, whatever the
        // height between rows.
        const float v = 1.0f - static_cast<float>(r) / static_cast<float>(rows.size() - 1);
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(rows[r].theta) * std::cos(phi), std::cos(rows[r].theta),
                              std::sin(rows[r].theta) * std::sin(phi));
            // The lift moves the position only; the normal stays that of the sphere, which makes
            // it horizontal along a capsule's straight part.
            b.Add(radius * n + glm::vec3(0.0f, rows[r].lift, 0.0f), n,
                  {static_cast<float>(s) / static_cast<float>(segments), v});
        }
    }
    const auto last = static_cast<std::uint32_t>(rows.size() - 1);
    for (std::uint32_t r = 0; r < last; ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // Rows lie one after another in the vertex array, `columns` apart. With 16 segments a
            // row has 17 vertices, so a = 0 has c = 18 and d = 17 in the row below.
            const std::uint32_t a = r * columns + s, c = (r + 1) * columns + s + 1;
            const std::uint32_t bb = a + 1, d = c - 1;
            // At a pole the row's vertices coincide: one triangle per segment there.
            if (r == 0)
                b.Triangle(a, c, d);
            else if (r + 1 == last)
                b.Triangle(a, bb, c);
            else
                b.Quad(a, bb, c, d);
        }
    return b.Finish(std::move(name));
}

using MeshRegistry = std::map<std::string, std::unique_ptr<Mesh>, std::less<>>;

// Each mesh has its own allocation and stays in the map, so pointers from Find and references from
// Register stay valid while the registry exists.
MeshRegistry& Meshes() {
    static MeshRegistry registry = [] {
        MeshRegistry r;
        auto add = [&](Mesh m) {
            // The name is copied out first, because moving the mesh into the map would leave
            // nothing reliable to read it from.
            auto name = m.Name();
            r.emplace(std::move(name), std::make_unique<Mesh>(std::move(m)));
        };
        add(Mesh::Box("Cube", glm::vec3(1.0f)));
        add(Mesh::Sphere("Sphere", 0.5f));
        add(Mesh::Cylinder("Cylinder", 0.5f, 2.0f));
        // The straight part of 1 plus two caps of radius 0.5 makes the capsule 2 high, the same as
        // the cylinder.
        add(Rounded("Capsule", 0.5f, 1.0f, 16, 8));
        add(Mesh::Plane("Plane", glm::vec2(10.0f)));
        return r;
    }();
    return registry;
}

}  // namespace

Mesh Mesh::Box(std::string name, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    Builder b;
    // Each face: its normal and two axes across it.
    const glm::vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Faces share no vertices, since each corner needs a different normal on each of its three
    // faces; a box has 24 vertices and 36 indices.
    for (const auto& f : axes) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        // For size (2, 4, 6), h is (1, 2, 3), and the first corner of the +x face is (1, -1, -1)
        // scaled by h, or (1, -2, -3).
        auto corner = [&](float su, float sv) { return h * (n + su * u + sv * v); };
        const auto p0 = b.Add(corner(-1, -1), n, {0, 0});
        const auto p1 = b.Add(corner(1, -1), n, {1, 0});
        const auto p2 = b.Add(corner(1, 1), n, {1, 1});
        const auto p3 = b.Add(corner(-1, 1), n, {0, 1});
        b.Quad(p0, p1, p2, p3);
    }
    return b.Finish(std::move(name));
}

Mesh Mesh::Cylinder(std::string name, float radius, float height, int segments) {
    if (segments < 3) throw std::invalid_argument(fmt::format("mesh \"{}\": needs at least 3 segments", name));
    const float h = height * 0.5f;
    Builder b;
    const auto step = glm::two_pi<float>() / static_cast<float>(segments);
    auto rim = [&](int s) {
        return glm::vec3(std::cos(step * static_cast<float>(s)), 0.0f, std::sin(step * static_cast<float>(s)));
    };
    // Each segment adds four vertices of its own, so the last one can end at u = 1 where the first
    // begins at u = 0.
    for (int s = 0; s < segments; ++s) {
        const glm::vec3 n0 = rim(s), n1 = rim(s + 1);
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        const auto a = b.Add(radius * n0 + glm::vec3(0, -h, 0), n0, {u0, 0});
        const auto c = b.Add(radius * n1 + glm::vec3(0, -h, 0), n1, {u1, 0});
        const auto d = b.Add(radius * n1 + glm::vec3(0, h, 0), n1, {u1, 1});
        const auto e = b.Add(radius * n0 + glm::vec3(0, h, 0), n0, {u0, 1});
        b.Quad(a, c, d, e);
    }
    // The caps repeat the rim positions with straight up or down normals, which keeps the edge
    // sharp when shaded.
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0.0f, side, 0.0f);
        const auto centre = b.Add(glm::vec3(0.0f, side * h, 0.0f), n, {0.5f, 0.5f});
        // Taken after the centre is added, so it is the index of the first rim vertex.
        const auto first = static_cast<std::uint32_t>(b.vertices.size());
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 r = rim(s);
            b.Add(radius * r + glm::vec3(0.0f, side * h, 0.0f), n, {0.5f + 0.5f * r.x, 0.5f + 0.5f * r.z});
        }
        // The remainder joins the last rim vertex back to the first: with 8 segments, s = 7 uses
        // rim vertices 7 and 0.
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            b.Triangle(centre, first + s, first + (s + 1) % static_cast<std::uint32_t>(segments));
    }
    return b.Finish(std::move(name));
}

Mesh Mesh::Sphere(std::string name, float radius, int segments, int rings) {
    return Rounded(std::move(name), radius, 0.0f, segments, rings);
}

// Lies flat at y = 0 and faces up, with size.y measured along z. The four corners share one
// normal, so the plane is a single quad with one face.
Mesh Mesh::Plane(std::string name, glm::vec2 size) {
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    Builder b;
    const auto p0 = b.Add({-h.x, 0, -h.y}, up, {0, 0});
    const auto p1 = b.Add({h.x, 0, -h.y}, up, {1, 0});
    const auto p2 = b.Add({h.x, 0, h.y}, up, {1, 1});
    const auto p3 = b.Add({-h.x, 0, h.y}, up, {0, 1});
    b.Quad(p0, p1, p2, p3);
    return b.Finish(std::move(name));
}

Mesh Mesh::Combine(std::string name, const std::vector<Part>& parts) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const Part& part : parts) {
        // A part without a mesh is skipped; if no part has one, the result is an empty mesh.
        if (!part.mesh) continue;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: with x scaled by
        // 2, a normal along (1, 1, 0) turns to (0.5, 1, 0) before it is normalized. The matrix
        // must be invertible, so no axis may be scaled to 0.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // Each vertex is copied, so the source mesh is unchanged and may appear in several parts.
        for (Vertex v : part.mesh->Vertices()) {
            v.position = glm::vec3(part.transform * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(normals * v.normal);
            v.color *= part.color;
            vertices.push_back(v);
        }
        // Shifts indices past the vertices already collected: when the first part is a box with 24
        // vertices, index 0 of the second becomes 24.
        for (std::uint32_t i : part.mesh->Indices()) indices.push_back(base + i);
    }
    return Mesh(std::move(name), std::move(vertices), std::move(indices));
}

// A taken name throws instead of replacing the mesh, as holders may still point to the old one.
// The built-in names count as taken too, because the registry is filled before the check.
const Mesh& Mesh::Register(Mesh mesh) {
    auto& registry = Meshes();
    if (registry.contains(mesh.Name()))
        throw std::invalid_argument(fmt::format("a mesh named \"{}\" is already registered", mesh.Name()));
    auto name = mesh.Name();
    return *registry.emplace(std::move(name), std::make_unique<Mesh>(std::move(mesh))).first->second;
}

const Mesh* Mesh::Find(std::string_view name) {
    auto& registry = Meshes();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

// The names come out sorted, as the map is ordered by them.
std::vector<std::string> Mesh::Names() {
    std::vector<std::string> names;
    for (auto& [name, mesh] : Meshes()) names.push_back(name);
    return names;
}

const Mesh* FieldCodec<const Mesh*>::Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
    const std::string name = ReadTagged(j, "mesh", c, p);
    if (name.empty()) return nullptr;
    if (const Mesh* mesh = Mesh::Find(name)) return mesh;
    // The known names are gathered only after a failed lookup, so the error can list what the file
    // could have named.
    std::string known;
    for (auto& n : Mesh::Names()) known += (known.empty() ? "" : ", ") + n;
    c.Fail(PathKey(p, "mesh"), fmt::format("no mesh named \"{}\" (registered: {})", name, known));
}

}  // namespace platform
