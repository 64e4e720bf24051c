/*
 * Checks the removal of hidden faces from models combined out of simple shapes. Each test turns
 * its shapes into parts, combines them into one mesh and passes that mesh together with the same
 * parts to WithoutHiddenFaces, which needs the parts to tell what covers what. The results are
 * judged by triangle counts, by the direction and place of the faces left, and by the vertices
 * that remain.
 */
#include "platform/render/MeshShapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mesh_shapes_test {

using platform::Mesh;
using namespace platform::shapes;

// The parts of `shapes` as the model builder combines them.
std::vector<Mesh::Part> PartsOf(const std::vector<Shape>& shapes) {
    // Each part points at the mesh inside the caller's shape, so the shapes must outlive the parts
    // and the vector must not be resized meanwhile.
    std::vector<Mesh::Part> parts;
    for (const Shape& s : shapes) parts.push_back({&s.mesh, Place(s), s.color});
    return parts;
}

// Triangles of `mesh` whose face normal is close to `direction`, centred near `at` (within `near`).
int FacesToward(const Mesh& mesh, glm::vec3 direction, glm::vec3 at, float near) {
    // The normal comes from the winding order, not from the stored vertices, so a flipped triangle
    // counts as facing the other way. The direction must have unit length for the 0.999 limit to
    // mean within about 2.6 degrees.
    int n = 0;
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const glm::vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        const glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(face, direction) > 0.999f && glm::length((a + b + c) / 3.0f - at) < near) ++n;
    }
    return n;
}

// A box has 12 triangles and loses the 2 of its bottom, hence the 10 in these cases. The box
// poking out spans y 0.75 to 1.25 across the other's top at 1: its sides are only partly covered
// and stay whole, so it also keeps 10. The six-sided drum keeps 2 triangles for each side and 6 on
// top.
TEST(MeshShapes, HiddenFacesAreLeftOutAndSeenOnesKept) {
    const glm::vec4 white{1.0f};
    const struct {
        std::string what;
        std::vector<Shape> shapes;
        int triangles;
    } cases[] = {
        {"a box keeps all but its bottom", {{Box(), {0, 0.5f, 0}, {1, 1, 1}, white}}, 10},
        {"a box inside another is gone",
         {{Box(), {0, 0.5f, 0}, {1, 1, 1}, white}, {Box(), {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, white}},
         10},
        {"a box poking out of another keeps the faces outside",
         {{Box(), {0, 0.5f, 0}, {1, 1, 1}, white}, {Box(), {0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, white}},
         10 + 10},
        {"a decal a millimetre off a face stays",
         {{Box(), {0, 0.5f, 0}, {1, 1, 1}, white}, {Face(), {0, 0.5f, 0.501f}, {0.5f, 1, 0.5f}, white, {90, 0, 0}}},
         10 + 2},
        {"two boxes in one place keep one set of faces",
         {{Box(), {0, 0.5f, 0}, {1, 1, 1}, white}, {Box(), {0, 0.5f, 0}, {1, 1, 1}, white}},
         10},
        {"a flat face hides nothing behind it",
         {{Face(), {0, 1.0f, 0}, {2, 1, 2}, white}, {Box(), {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, white}},
         2 + 10},
        {"a drum standing on a box keeps its sides and top",
         {{Box(), {0, 0.5f, 0}, {1, 1, 1}, white}, {Drum(6), {0, 1.25f, 0}, {0.5f, 0.5f, 0.5f}, white}},
         10 + 12 + 6},
    };
    for (const auto& c : cases) {
        const std::vector<Mesh::Part> parts = PartsOf(c.shapes);
        const Mesh mesh = WithoutHiddenFaces(Mesh::Combine("test", parts), parts);
        EXPECT_EQ(mesh.Indices().size() / 3, static_cast<std::size_t>(c.triangles)) << c.what;
        // The huge radius makes the position irrelevant, so a downward triangle anywhere in the
        // mesh is counted.
        EXPECT_EQ(FacesToward(mesh, {0, -1, 0}, glm::vec3(0.0f), 1e9f), 0) << c.what << ": nothing faces down";
        // Dropping vertices shifts the ones after them, so the indices must be renumbered to
        // match; one left over from the combined mesh could point past the end.
        for (std::uint32_t i : mesh.Indices()) ASSERT_LT(i, mesh.Vertices().size()) << c.what;
    }
}

TEST(MeshShapes, AModelKeepsItsTopAndSidesAndDropsOnlyUnusedVertices) {
    const glm::vec4 red{1, 0, 0, 1};
    const std::vector<Shape> shapes{{Box(), {0, 0.5f, 0}, {1, 1, 1}, red}};
    const std::vector<Mesh::Part> parts = PartsOf(shapes);
    const Mesh mesh = WithoutHiddenFaces(Mesh::Combine("test", parts), parts);
    // The two triangles of a unit square have their centres about 0.24 from its middle, well
    // within the 0.6 allowed.
    EXPECT_EQ(FacesToward(mesh, {0, 1, 0}, {0, 1, 0}, 0.6f), 2);
    for (const glm::vec3 side : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)})
        EXPECT_EQ(FacesToward(mesh, side, glm::vec3(0, 0.5f, 0) + side * 0.5f, 0.6f), 2);
    // Four corners for each of the five faces left make 20; corners shared between faces would
    // give 8.
    EXPECT_EQ(mesh.Vertices().size(), 20u) << "the bottom's four corners go with it";
    EXPECT_EQ(mesh.Bounds().min.y, 0.0f) << "the sides still reach the floor";
    for (const auto& v : mesh.Vertices()) EXPECT_EQ(v.color, red);
}

}  // namespace mesh_shapes_test
