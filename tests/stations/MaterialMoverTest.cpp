/*
 * Runs a small level in which a mover and two belt renderers name one material, ticks the world
 * and reads the texture offset back through the belts. The offset must equal the start plus the
 * vector times the elapsed time. Each case has its own world and its own material name, so no
 * offset carries over into the next.
 */
#include "stations/MaterialMover.h"

#include "platform/content/Template.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace material_mover_test {

using platform::Material;
using platform::MeshRenderer;
using platform::SceneObject;
using platform::Template;

// Two belts drawn with one material and a mover of that material, as a level authors them.
std::unique_ptr<Template> Belts(const std::string& material, glm::vec2 vector) {
    // Doubled braces come out of fmt as single JSON braces. {0} is used three times, so the mover
    // and both renderers name the same material.
    return Template::Parse(fmt::format(R"({{"name": "Belts", "components": [
        {{"type": "MaterialMover", "fields": {{"_material": {{"material": "{0}"}}, "_moveVector": [{1}, {2}]}}}}],
      "children": [
        {{"name": "Intake", "components": [{{"type": "MeshRenderer", "fields": {{"_material": {{"material": "{0}"}}}}}}]}},
        {{"name": "Exit", "components": [{{"type": "MeshRenderer", "fields": {{"_material": {{"material": "{0}"}}}}}}]}}]}})",
                                       material, vector.x, vector.y),
                           "belts.json");
}

TEST(MaterialMover, ScrollsTheSharedMaterialByTheFrameTime) {
    struct Case {
        const char* material;
        glm::vec2 start, vector;
        int frames;
        float dt;
        glm::vec2 expected;
    };
    // The expected offset is start + vector * frames * dt. MoverTestSlow runs 10 * 0.05 = 0.5 s,
    // so x goes from 0.25 to 0.25 + 0.5 * 0.5 = 0.5.
    const Case cases[] = {
        {"MoverTestBelt", {0, 0}, {0.5f, -1.0f}, 60, 1.0f / 60.0f, {0.5f, -1.0f}},
        {"MoverTestSlow", {0.25f, 0}, {0.5f, 0}, 10, 0.05f, {0.5f, 0}},
        {"MoverTestLong", {0, 0}, {0.5f, -1.0f}, 180, 1.0f / 60.0f, {1.5f, -3.0f}},  // never wrapped
        {"MoverTestStill", {0.3f, 0.7f}, {0, 0}, 30, 1.0f / 60.0f, {0.3f, 0.7f}},    // a zero vector
    };
    for (const auto& c : cases) {
        platform::World world;
        // Created under its name before the level is instantiated, since the template refers to it
        // by name.
        auto material = Material::Create(c.material);
        material->SetMainTextureOffset(c.start);
        const auto tpl = Belts(c.material, c.vector);
        SceneObject& belts = tpl->Instantiate();
        for (int i = 0; i < c.frames; ++i) world.Tick(c.dt);
        for (const char* belt : {"Intake", "Exit"}) {
            const glm::vec2 offset =
                belts.Find(belt)->GetComponent<MeshRenderer>()->SharedMaterial()->MainTextureOffset();
            EXPECT_NEAR(offset.x, c.expected.x, 1e-4f) << c.material << " " << belt;
            EXPECT_NEAR(offset.y, c.expected.y, 1e-4f) << c.material << " " << belt;
        }
    }
}

}  // namespace material_mover_test
