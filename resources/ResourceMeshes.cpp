#include "resources/ResourceMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace resource_meshes {

using platform::Mesh;
namespace shapes = platform::shapes;

using shapes::Box;
using shapes::Shape;

Mesh Ball(int segments = 10) { return shapes::Ball(segments); }
Mesh Drum(int segments = 12) { return shapes::Drum(segments); }
void Add(const char* name, const std::vector<Shape>& parts) { shapes::Register(name, parts); }
using shapes::Face;

const glm::vec4 kGold{1.0f, 0.82f, 0.18f, 1.0f};
const glm::vec4 kSackCloth{0.93f, 0.91f, 0.84f, 1.0f};
const glm::vec4 kSugarBlue{0.3f, 0.5f, 0.9f, 1.0f};
const glm::vec4 kBerryRed{0.86f, 0.1f, 0.16f, 1.0f};
const glm::vec4 kLeafGreen{0.2f, 0.65f, 0.2f, 1.0f};
const glm::vec4 kHoneyAmber{0.95f, 0.62f, 0.08f, 1.0f};
const glm::vec4 kLidBrown{0.55f, 0.33f, 0.12f, 1.0f};
const glm::vec4 kCaramelBrown{0.72f, 0.42f, 0.14f, 1.0f};
const glm::vec4 kWrapperGold{0.98f, 0.78f, 0.3f, 1.0f};
const glm::vec4 kFruitPink{0.98f, 0.38f, 0.6f, 1.0f};
const glm::vec4 kWrapperViolet{0.62f, 0.35f, 0.85f, 1.0f};
const glm::vec4 kSoftCream{0.97f, 0.88f, 0.68f, 1.0f};
const glm::vec4 kWrapperTeal{0.2f, 0.7f, 0.68f, 1.0f};
const glm::vec4 kTrayWood{0.62f, 0.45f, 0.28f, 1.0f};

// A wrapped sweet lying along x: a body `height` tall reaching `reach` to each side, with a
// twisted wrapper end beyond each side.
std::vector<Shape> WrappedSweet(Mesh body, glm::vec3 bodyScale, glm::vec3 bodyEuler, float height, float reach,
                                glm::vec4 bodyColor, glm::vec4 wrapperColor) {
    const float half = height * 0.5f;
    std::vector<Shape> shapes;
    shapes.push_back({std::move(body), {0, half, 0}, bodyScale, bodyColor, bodyEuler});
    for (const float side : {-1.0f, 1.0f})
        shapes.push_back({Mesh::Cylinder("part", 0.5f, 1.0f, 6),
                          {side * (reach + 0.05f), half, 0},
                          {0.1f, 0.12f, 0.16f},
                          wrapperColor,
                          {0, 0, 90}});
    return shapes;
}

// A flat wooden crate with a band and a small pile in the kind's colour.
std::vector<Shape> Tray(glm::vec4 color) {
    return {
        {Box(), {0, 0.1f, 0}, {1.2f, 0.2f, 0.8f}, kTrayWood},
        {Box(), {0, 0.1f, 0.41f}, {1.0f, 0.1f, 0.02f}, color},
        {Ball(6), {0, 0.24f, 0}, {0.9f, 0.2f, 0.55f}, color},
    };
}

const std::vector<std::string> kNames = {
    "Coin",
    "SugarSack",
    "Strawberry",
    "HoneyJar",
    "CaramelCandy",
    "FruitCaramelCandy",
    "SoftCaramelCandy",
    "SugarTray",
    "StrawberryTray",
    "HoneyTray",
    "CaramelTray",
    "FruitCaramelTray",
    "SoftCaramelTray",
};

[[maybe_unused]] const bool g_registered = [] {
    ResourceMeshes::Register();
    return true;
}();

}  // namespace resource_meshes

void ResourceMeshes::Register() {
    using namespace resource_meshes;
    if (Mesh::Find(kNames.front())) return;
    // A coin: a thin gold disc with a raised rim.
    Add("Coin", {{Drum(10), {0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, kGold},
                 {Drum(10), {0, 0.035f, 0}, {0.4f, 0.07f, 0.4f}, kGold * glm::vec4(0.9f, 0.9f, 0.9f, 1.0f)}});
    // A sugar sack: a cloth block, its neck tied in blue, a blue band across the front. Sacks
    // pile up by the dozen, so it is kept to a few faces.
    Add("SugarSack", {{Box(), {0, 0.2f, 0}, {0.4f, 0.4f, 0.3f}, kSackCloth},
                      {Ball(4), {0, 0.39f, 0}, {0.16f, 0.2f, 0.16f}, kSugarBlue},
                      {Face(), {0, 0.2f, 0.151f}, {0.3f, 1.0f, 0.12f}, kSugarBlue, {90.0f, 0, 0}}});
    // A strawberry: a red berry, wider at the top, with a green crown.
    Add("Strawberry", {{Ball(6), {0, 0.17f, 0}, {0.3f, 0.34f, 0.3f}, kBerryRed},
                       {Ball(5), {0, 0.26f, 0}, {0.32f, 0.14f, 0.32f}, kBerryRed},
                       {Drum(4), {0, 0.33f, 0}, {0.3f, 0.03f, 0.3f}, kLeafGreen}});
    // A honey jar: an amber glass drum with a brown lid and a pale label.
    Add("HoneyJar", {{Drum(5), {0, 0.15f, 0}, {0.32f, 0.3f, 0.32f}, kHoneyAmber},
                     {Drum(5), {0, 0.33f, 0}, {0.34f, 0.06f, 0.34f}, kLidBrown},
                     {Drum(5), {0, 0.15f, 0}, {0.33f, 0.12f, 0.33f}, kSackCloth}});
    // Caramel: a brown drum sweet in a gold wrapper.
    Add("CaramelCandy",
        WrappedSweet(Drum(8), {0.2f, 0.26f, 0.2f}, {0, 0, 90}, 0.2f, 0.13f, kCaramelBrown, kWrapperGold));
    // Fruit caramel: a pink ball sweet in a violet wrapper.
    Add("FruitCaramelCandy",
        WrappedSweet(Ball(8), {0.24f, 0.24f, 0.24f}, {0, 0, 0}, 0.24f, 0.12f, kFruitPink, kWrapperViolet));
    // Soft caramel: a cream chew, a flat block, in a teal wrapper.
    Add("SoftCaramelCandy",
        WrappedSweet(Box(), {0.26f, 0.14f, 0.2f}, {0, 0, 0}, 0.14f, 0.13f, kSoftCream, kWrapperTeal));

    Add("SugarTray", Tray(kSackCloth));
    Add("StrawberryTray", Tray(kBerryRed));
    Add("HoneyTray", Tray(kHoneyAmber));
    Add("CaramelTray", Tray(kCaramelBrown));
    Add("FruitCaramelTray", Tray(kFruitPink));
    Add("SoftCaramelTray", Tray(kSoftCream));
}

const std::vector<std::string>& ResourceMeshes::Names() { return resource_meshes::kNames; }
