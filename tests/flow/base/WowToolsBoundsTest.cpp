/*
 * Builds one small hierarchy of unit cubes and checks the world-space box from
 * WowTools::GetMaxBounds as it changes. The box starts from the object's own position and grows by
 * the renderers that count, so each stage adds, disables or scales something and compares again.
 * The stages share one world and depend on their order.
 */
#include "flow/base/WowTools.h"

#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace wow_tools_bounds_test {

using platform::MeshFilter;
using platform::MeshRenderer;
using platform::SceneObject;

void ExpectBox(const platform::Bounds& b, glm::vec3 min, glm::vec3 max, const char* what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min[i], min[i], 1e-4f) << what << " min axis " << i;
        EXPECT_NEAR(b.max[i], max[i], 1e-4f) << what << " max axis " << i;
    }
}

// The "Cube" mesh reaches half a unit from its centre on each axis, which the expected boxes rely
// on.
SceneObject& Cube(platform::World& world, const char* name, SceneObject& parent, glm::vec3 localPosition) {
    SceneObject& o = world.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(localPosition);
    o.AddComponent<MeshFilter>()->SetMesh(platform::Mesh::Find("Cube"));
    o.AddComponent<MeshRenderer>();
    return o;
}

TEST(WowToolsBounds, GetMaxBoundsEnclosesThePositionAndTheActiveRenderersBelow) {
    platform::World world;
    SceneObject& machine = world.CreateObject("Machine");
    machine.GetTransform().SetPosition({10, 0, 0});
    ExpectBox(WowTools::GetMaxBounds(machine), {10, 0, 0}, {10, 0, 0}, "no renderers: the position alone");

    // Renderers away from the root: the box still holds the root's own position.
    SceneObject& body = Cube(world, "Body", machine, {3, 2, 0});
    SceneObject& lamp = Cube(world, "Lamp", body, {0, 0, 4});  // a grandchild counts
    // Body is centred at (13, 2, 0) and Lamp at (13, 2, 4), giving the maximum and z -0.5; x 10
    // and y 0 come from the root's position.
    ExpectBox(WowTools::GetMaxBounds(machine), {10, 0, -0.5f}, {13.5f, 2.5f, 4.5f}, "body and lamp");

    // What does not count: an inactive child, a disabled renderer, a renderer with no mesh.
    Cube(world, "Hidden", machine, {-20, 0, 0}).SetActive(false);
    Cube(world, "Off", machine, {0, 30, 0}).GetComponent<MeshRenderer>()->SetEnabled(false);
    Cube(world, "Empty", machine, {0, 0, -40}).GetComponent<MeshFilter>()->SetMesh(nullptr);
    // Each ignored cube lies far out on a different axis, so counting one would stretch the box
    // there.
    ExpectBox(WowTools::GetMaxBounds(machine), {10, 0, -0.5f}, {13.5f, 2.5f, 4.5f}, "with ignored renderers");

    // Scaled: the root's own renderer grows with it.
    machine.AddComponent<MeshFilter>()->SetMesh(platform::Mesh::Find("Cube"));
    machine.AddComponent<MeshRenderer>();
    machine.GetTransform().SetLocalScale(glm::vec3(2.0f));
    // Doubled about (10, 0, 0): the root's cube spans 9 to 11 in x, Body moves to (16, 4, 0) and
    // Lamp to (16, 4, 8), each now reaching one unit from its centre.
    ExpectBox(WowTools::GetMaxBounds(machine), {9, -1, -1}, {17, 5, 9}, "scaled");

    lamp.SetActive(false);
    ExpectBox(WowTools::GetMaxBounds(machine), {9, -1, -1}, {17, 5, 1}, "without the lamp");
    machine.SetActive(false);
    // Deactivating the root also deactivates everything below it, which leaves the position alone.
    ExpectBox(WowTools::GetMaxBounds(machine), {10, 0, 0}, {10, 0, 0}, "an inactive object: its position");
}

}  // namespace wow_tools_bounds_test
