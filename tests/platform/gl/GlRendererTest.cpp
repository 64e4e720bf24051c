// What the renderer leaves out: faces turned away (every mesh winds each triangle so that
// (b - a) x (c - a) points out along its normals) and boxes outside the camera's view.

#include "platform/gl/ViewFrustum.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace GlRenderer_test {

using platform::Bounds;
using platform::Mesh;
using platform::ViewFrustum;

TEST(GlRenderer, EveryRegisteredMeshWindsItsTrianglesAlongTheirNormals) {
    ASSERT_GT(Mesh::Names().size(), 5u);  // the game's models, not only the built-in shapes
    for (const std::string& name : Mesh::Names()) {
        const Mesh& mesh = *Mesh::Find(name);
        const auto& v = mesh.Vertices();
        const auto& index = mesh.Indices();
        for (std::size_t i = 0; i + 2 < index.size(); i += 3) {
            const Mesh::Vertex &a = v[index[i]], &b = v[index[i + 1]], &c = v[index[i + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) continue;  // a sliver has no side
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f)
                << name << ": triangle " << i / 3 << " faces inward";
        }
    }
}

TEST(GlRenderer, TheFrustumDropsOnlyBoxesWhollyOutsideTheView) {
    // A camera at the origin looking down -z (the matrices' own convention), 90 degrees wide and
    // high, seeing from 1 to 100.
    const ViewFrustum view(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                           glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
    struct Case {
        glm::vec3 centre;
        float half;
        bool shows;
    };
    const Case cases[] = {
        {{0, 0, -10}, 1, true},        // straight ahead
        {{0, 0, 10}, 1, false},        // behind
        {{0, 0, -0.2f}, 0.5f, false},  // before the near plane
        {{0, 0, -0.2f}, 1, true},      // reaching past it
        {{0, 0, -110}, 5, false},      // beyond the far plane
        {{0, 0, -104}, 5, true},       // reaching into the view from beyond it
        {{17, 0, -10}, 3, false},      // right of the view (at its far face, z = -13, the view ends at x = 13)
        {{12, 0, -10}, 3, true},       // across its right edge
        {{0, -17, -10}, 3, false},     // below
        {{0, 12.5f, -10}, 3, true},    // across the top edge
        {{-30, 0, -10}, 25, true},     // a big box round the left edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.MayShow(Bounds::FromCenterSize(c.centre, glm::vec3(2 * c.half))), c.shows)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " half " << c.half;
}

}  // namespace GlRenderer_test
