#include "flow/levels/LevelMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace level_meshes {

using platform::Mesh;
namespace shapes = platform::shapes;

using shapes::Box;
using shapes::Shape;

void Add(const char* name, const std::vector<Shape>& parts) { shapes::Register(name, parts); }

const glm::vec4 kPlinth{0.45f, 0.28f, 0.3f, 1.0f};
const glm::vec4 kPanel{0.95f, 0.7f, 0.76f, 1.0f};
const glm::vec4 kBand{0.99f, 0.92f, 0.8f, 1.0f};
const glm::vec4 kCap{0.98f, 0.97f, 0.95f, 1.0f};
const glm::vec4 kTile{0.93f, 0.9f, 0.84f, 1.0f};
const glm::vec4 kTileEdge{0.8f, 0.74f, 0.68f, 1.0f};
const glm::vec4 kStone{0.62f, 0.63f, 0.66f, 1.0f};
const glm::vec4 kStoneEdge{0.5f, 0.5f, 0.54f, 1.0f};

const std::vector<std::string> kNames = {"FactoryWall", "FactoryFloor", "Pavement"};

[[maybe_unused]] const bool g_registered = [] {
    LevelMeshes::Register();
    return true;
}();

// A slab one metre square and 0.1 m thick, its top at y = 0, with a thin darker skirt below the
// top so the edge of the floor reads against the background.
std::vector<Shape> Slab(glm::vec4 top, glm::vec4 edge) {
    return {
        {Box(), {0, -0.06f, 0}, {1.0f, 0.08f, 1.0f}, edge},
        {Box(), {0, -0.01f, 0}, {0.995f, 0.02f, 0.995f}, top},
    };
}

}  // namespace level_meshes

void LevelMeshes::Register() {
    using namespace level_meshes;
    if (Mesh::Find(kNames.front())) return;
    // Bands run along the wall, so a segment scaled to any length keeps its look.
    Add("FactoryWall", {
                           {Box(), {0, 0.15f, 0}, {1.0f, 0.3f, 0.44f}, kPlinth},
                           {Box(), {0, 0.75f, 0}, {1.0f, 0.9f, 0.4f}, kPanel},
                           {Box(), {0, 0.85f, 0}, {1.0f, 0.16f, 0.42f}, kBand},
                           {Box(), {0, 1.32f, 0}, {1.0f, 0.16f, 0.48f}, kCap},
                       });
    Add("FactoryFloor", Slab(kTile, kTileEdge));
    Add("Pavement", Slab(kStone, kStoneEdge));
}

const std::vector<std::string>& LevelMeshes::Names() { return level_meshes::kNames; }
