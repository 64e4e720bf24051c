#include "stations/FieldMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

#include <cmath>

namespace field_meshes {

using platform::Mesh;
namespace shapes = platform::shapes;

using shapes::Box;
using shapes::Shape;

Mesh Ball(int segments = 8) { return shapes::Ball(segments); }
Mesh Drum(int segments = 8) { return shapes::Drum(segments); }
void Add(const char* name, const std::vector<Shape>& parts) { shapes::Register(name, parts); }

const glm::vec4 kSoil{0.42f, 0.27f, 0.15f, 1.0f};
const glm::vec4 kSprout{0.45f, 0.85f, 0.3f, 1.0f};
const glm::vec4 kCane{0.72f, 0.78f, 0.32f, 1.0f};
const glm::vec4 kCaneNode{0.45f, 0.5f, 0.18f, 1.0f};
const glm::vec4 kCaneLeaf{0.25f, 0.6f, 0.2f, 1.0f};
const glm::vec4 kBushGreen{0.18f, 0.55f, 0.22f, 1.0f};
const glm::vec4 kBushDark{0.12f, 0.42f, 0.16f, 1.0f};
const glm::vec4 kBerryRed{0.86f, 0.1f, 0.16f, 1.0f};
const glm::vec4 kBlossom{0.98f, 0.96f, 0.9f, 1.0f};
const glm::vec4 kGrass{0.4f, 0.7f, 0.3f, 1.0f};
const glm::vec4 kStandWood{0.5f, 0.32f, 0.16f, 1.0f};
const glm::vec4 kHiveWood{0.93f, 0.83f, 0.6f, 1.0f};
const glm::vec4 kRoof{0.6f, 0.36f, 0.2f, 1.0f};
const glm::vec4 kEntrance{0.15f, 0.1f, 0.06f, 1.0f};
const glm::vec4 kHoney{0.95f, 0.62f, 0.08f, 1.0f};
const glm::vec4 kBeeYellow{1.0f, 0.85f, 0.1f, 1.0f};
const glm::vec4 kBeeBlack{0.1f, 0.08f, 0.05f, 1.0f};

// A flat bed of earth, 2.4 m square, 0.15 m high.
Shape Bed(glm::vec4 color = kSoil) { return {Box(), {0, 0.075f, 0}, {2.4f, 0.15f, 2.4f}, color}; }

// Where the plants of a plot stand: a 3 x 3 grid, 0.7 m apart.
std::vector<glm::vec2> PlotGrid() {
    std::vector<glm::vec2> spots;
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) spots.push_back({0.7f * static_cast<float>(x), 0.7f * static_cast<float>(z)});
    return spots;
}

// Blades are one quad facing up, tipped less than the camera looks down so their face shows.
using shapes::Face;

// Sugarcane: young, short bright sprouts with two small blades; ripe, tall jointed canes with
// long leaves drooping from the top.
std::vector<Shape> Sugarcane(bool ripe) {
    std::vector<Shape> shapes{Bed()};
    int i = 0;
    for (const glm::vec2 spot : PlotGrid()) {
        const float turn = 40.0f * static_cast<float>(i++);
        if (!ripe) {
            shapes.push_back({Drum(4), {spot.x, 0.35f, spot.y}, {0.08f, 0.4f, 0.08f}, kSprout, {0, turn, 0}});
            for (const float side : {-1.0f, 1.0f})
                shapes.push_back(
                    {Face(), {spot.x, 0.45f, spot.y}, {0.3f, 1.0f, 0.08f}, kSprout, {0, turn, side * 35.0f}});
            continue;
        }
        const float height = 1.5f + 0.1f * static_cast<float>(i % 3);
        // A few pixels wide at phone size: square stalks read as round ones.
        shapes.push_back({Box(), {spot.x, 0.15f + height * 0.5f, spot.y}, {0.1f, height, 0.1f}, kCane, {0, turn, 0}});
        shapes.push_back(
            {Box(), {spot.x, 0.15f + 0.6f * height, spot.y}, {0.13f, 0.05f, 0.13f}, kCaneNode, {0, turn, 0}});
        for (const float side : {-1.0f, 1.0f})
            shapes.push_back(
                {Face(), {spot.x, 0.1f + height, spot.y}, {0.75f, 1.0f, 0.12f}, kCaneLeaf, {0, turn, side * 30.0f}});
        shapes.push_back(
            {Face(), {spot.x, 0.15f + height, spot.y}, {0.6f, 1.0f, 0.1f}, kCaneLeaf, {0, turn + 90.0f, 20.0f}});
    }
    return shapes;
}

// A strawberry bush: young, a low clump of leaves; ripe, a full mound with red berries hanging on
// every side and a few white blossoms on top.
std::vector<Shape> StrawberryBush(bool ripe) {
    std::vector<Shape> shapes{Bed()};
    if (!ripe) {
        shapes.push_back({Ball(6), {0, 0.35f, 0}, {0.8f, 0.45f, 0.8f}, kBushGreen});
        shapes.push_back({Ball(5), {0.3f, 0.3f, 0.2f}, {0.45f, 0.3f, 0.45f}, kBushDark});
        shapes.push_back({Ball(5), {-0.25f, 0.3f, -0.2f}, {0.45f, 0.3f, 0.45f}, kBushDark});
        return shapes;
    }
    shapes.push_back({Ball(8), {0, 0.65f, 0}, {1.8f, 1.0f, 1.8f}, kBushGreen});
    shapes.push_back({Ball(6), {0.5f, 0.55f, 0.45f}, {0.9f, 0.7f, 0.9f}, kBushDark});
    shapes.push_back({Ball(6), {-0.55f, 0.55f, -0.4f}, {0.9f, 0.7f, 0.9f}, kBushDark});
    for (int k = 0; k < 10; ++k) {
        const float angle = glm::radians(36.0f * static_cast<float>(k));
        const float radius = 0.88f;
        const float y = (k % 2 == 0) ? 0.45f : 0.75f;
        shapes.push_back(
            {Ball(5), {radius * std::cos(angle), y, radius * std::sin(angle)}, {0.2f, 0.24f, 0.2f}, kBerryRed});
    }
    for (const glm::vec2 spot : {glm::vec2(0.2f, -0.1f), glm::vec2(-0.25f, 0.2f), glm::vec2(0.0f, 0.35f)})
        shapes.push_back({Ball(5), {spot.x, 1.14f, spot.y}, {0.14f, 0.06f, 0.14f}, kBlossom});
    return shapes;
}

// An apiary: a hive box of two storeys under a pitched roof on a wooden stand, on grass. Ripe, honey
// runs down its sides, a pot of it stands by the stand and bees circle the hive.
std::vector<Shape> Apiary(bool ripe) {
    std::vector<Shape> shapes{Bed(kGrass)};
    for (const float x : {-0.45f, 0.45f}) shapes.push_back({Box(), {x, 0.35f, 0}, {0.1f, 0.4f, 0.8f}, kStandWood});
    shapes.push_back({Box(), {0, 0.6f, 0}, {1.1f, 0.1f, 0.9f}, kStandWood});
    shapes.push_back({Box(), {0, 1.1f, 0}, {0.95f, 0.9f, 0.75f}, kHiveWood});
    shapes.push_back({Box(), {0, 1.1f, 0}, {1.0f, 0.03f, 0.8f}, kStandWood});
    shapes.push_back({Box(), {0, 1.6f, 0.22f}, {1.1f, 0.05f, 0.55f}, kRoof, {-20.0f, 0, 0}});
    shapes.push_back({Box(), {0, 1.6f, -0.22f}, {1.1f, 0.05f, 0.55f}, kRoof, {20.0f, 0, 0}});
    shapes.push_back({Face(), {0, 0.7f, -0.381f}, {0.4f, 1.0f, 0.06f}, kEntrance, {-90.0f, 0, 0}});
    if (!ripe) return shapes;
    for (const glm::vec3 drip :
         {glm::vec3(-0.3f, 1.45f, -0.38f), glm::vec3(0.25f, 1.3f, -0.38f), glm::vec3(0.05f, 0.95f, -0.38f),
          glm::vec3(0.48f, 1.2f, 0.1f), glm::vec3(-0.48f, 0.9f, -0.15f)})
        shapes.push_back({Ball(4), drip, {0.12f, 0.3f, 0.12f}, kHoney});
    shapes.push_back({Box(), {0, 1.56f, 0}, {1.0f, 0.06f, 0.8f}, kHoney});
    shapes.push_back({Drum(5), {0.75f, 0.3f, -0.75f}, {0.3f, 0.3f, 0.3f}, kHoney});
    shapes.push_back({Drum(5), {0.75f, 0.47f, -0.75f}, {0.32f, 0.05f, 0.32f}, kStandWood});
    for (const glm::vec3 bee :
         {glm::vec3(-0.7f, 1.5f, -0.5f), glm::vec3(0.65f, 1.8f, 0.2f), glm::vec3(0.1f, 2.0f, -0.6f)}) {
        shapes.push_back({Ball(4), bee, {0.16f, 0.11f, 0.11f}, kBeeYellow});
        shapes.push_back({Face(), bee + glm::vec3(0, 0.056f, 0), {0.035f, 1.0f, 0.1f}, kBeeBlack});
        shapes.push_back({Face(), bee + glm::vec3(0.05f, 0.06f, 0), {0.06f, 1.0f, 0.2f}, kBlossom});
    }
    return shapes;
}

const std::vector<std::string> kNames = {
    "SugarcaneYoung", "SugarcaneRipe", "StrawberryBushYoung", "StrawberryBushRipe", "ApiaryYoung", "ApiaryRipe",
};

[[maybe_unused]] const bool g_registered = [] {
    FieldMeshes::Register();
    return true;
}();

}  // namespace field_meshes

void FieldMeshes::Register() {
    using namespace field_meshes;
    if (Mesh::Find(kNames.front())) return;
    Add("SugarcaneYoung", Sugarcane(false));
    Add("SugarcaneRipe", Sugarcane(true));
    Add("StrawberryBushYoung", StrawberryBush(false));
    Add("StrawberryBushRipe", StrawberryBush(true));
    Add("ApiaryYoung", Apiary(false));
    Add("ApiaryRipe", Apiary(true));
}

const std::vector<std::string>& FieldMeshes::Names() { return field_meshes::kNames; }
