// What the renderer leaves out: faces turned away (every mesh winds each triangle so that
// (b - a) x (c - a) points out along its normals), boxes outside the camera's view, and renderers
// switched off, made inactive, destroyed or in a scene being unloaded while the game runs.

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/gl/GameWindow.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/gl/ViewFrustum.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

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

TEST(GlRenderer, DrawsTheRenderersActiveAtEachFrame) {
    using namespace platform;
    GameWindow::Failure failure;
    auto window = GameWindow::Open(GameWindow::Kind::Offscreen, "renderer test", 64, 64, failure);
    ASSERT_TRUE(window) << failure.message;
    World world;
    Scene& level = world.CreateScene("Level");
    SceneObject& eye = world.CreateObject("Main Camera");
    eye.GetTransform().SetPosition({0.0f, 2.0f, -10.0f});
    eye.AddComponent<Camera>();
    const Mesh& cube = *Mesh::Find("Cube");
    const long perCube = static_cast<long>(cube.Indices().size() / 3);
    const auto drawn = [&](const char* name, float x, Scene* scene = nullptr) -> SceneObject& {
        SceneObject& o = world.CreateObject(name, nullptr, scene);
        o.GetTransform().SetPosition({x, 2.0f, 0.0f});  // off the floor: no shadow
        o.AddComponent<MeshFilter>()->SetMesh(&cube);
        o.AddComponent<MeshRenderer>();
        return o;
    };
    SceneObject& a = drawn("A", -2.0f);
    SceneObject& b = drawn("B", 0.0f);
    drawn("C", 2.0f, &level);

    GlRenderer renderer;
    OffscreenTarget target(64, 64);
    target.Bind();
    const struct {
        std::string what;
        std::function<void()> act;
        long cubes;
    } steps[] = {
        {"as made", [] {}, 3},
        {"one switched off", [&] { a.GetComponent<MeshRenderer>()->SetEnabled(false); }, 2},
        {"and on again", [&] { a.GetComponent<MeshRenderer>()->SetEnabled(true); }, 3},
        {"one made inactive", [&] { b.SetActive(false); }, 2},
        {"a new one",
         [&] {
             drawn("D", 0.0f).GetTransform().SetPosition({0.0f, 4.0f, 0.0f});
         },
         3},
        {"destroyed, drawn until the frame ends", [&] { world.Destroy(a); }, 3},
        {"the frame ends", [&] { world.Tick(1.0f / 60.0f); }, 2},
        {"its scene unloading", [&] { world.UnloadScene(level); }, 1},
        {"the inactive one back", [&] { b.SetActive(true); }, 2},
    };
    for (const auto& step : steps) {
        step.act();
        renderer.Render(world, 64, 64);
        EXPECT_EQ(renderer.Triangles(), step.cubes * perCube) << step.what;
    }
}

}  // namespace GlRenderer_test
