#include "stations/StationMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace station_meshes {

using platform::Mesh;
namespace shapes = platform::shapes;

using shapes::Box;
using shapes::Shape;

Mesh Drum(int segments = 12) { return shapes::Drum(segments); }
void Add(const char* name, const std::vector<Shape>& parts) { shapes::Register(name, parts); }

const glm::vec4 kCounterPink{0.96f, 0.62f, 0.72f, 1.0f};
const glm::vec4 kCounterTop{0.98f, 0.95f, 0.9f, 1.0f};
const glm::vec4 kTrim{0.55f, 0.33f, 0.2f, 1.0f};
const glm::vec4 kRegisterGrey{0.35f, 0.38f, 0.42f, 1.0f};
const glm::vec4 kScreenGreen{0.35f, 0.85f, 0.55f, 1.0f};
const glm::vec4 kKeyWhite{0.92f, 0.92f, 0.9f, 1.0f};
const glm::vec4 kGold{1.0f, 0.82f, 0.18f, 1.0f};

const glm::vec4 kBinGreen{0.3f, 0.55f, 0.35f, 1.0f};
const glm::vec4 kBinDark{0.18f, 0.3f, 0.2f, 1.0f};

const std::vector<std::string> kNames = {"CashCounter", "TrashBin"};

[[maybe_unused]] const bool g_registered = [] {
    StationMeshes::Register();
    return true;
}();

}  // namespace station_meshes

void StationMeshes::Register() {
    using namespace station_meshes;
    if (Mesh::Find(kNames.front())) return;
    // A pink counter with a pale top and a trim along its front; on top a grey register with a
    // tilted green screen and a keypad facing the cashier (-z), a drawer below, and a few coins.
    Add("CashCounter", {
                           {Box(), {0, 0.45f, 0}, {1.8f, 0.9f, 0.8f}, kCounterPink},
                           {Box(), {0, 0.93f, 0}, {1.9f, 0.06f, 0.9f}, kCounterTop},
                           {Box(), {0, 0.15f, 0.41f}, {1.8f, 0.1f, 0.02f}, kTrim},
                           {Box(), {-0.35f, 1.06f, -0.05f}, {0.6f, 0.2f, 0.5f}, kRegisterGrey},
                           {Box(), {-0.35f, 1.03f, -0.31f}, {0.5f, 0.08f, 0.04f}, kTrim},
                           {Box(), {-0.35f, 1.17f, -0.12f}, {0.5f, 0.04f, 0.28f}, kKeyWhite},
                           {Box(), {-0.35f, 1.26f, 0.12f}, {0.06f, 0.2f, 0.06f}, kRegisterGrey},
                           {Box(), {-0.35f, 1.42f, 0.12f}, {0.36f, 0.2f, 0.04f}, kScreenGreen, {-20.0f, 0, 0}},
                           {Drum(6), {0.45f, 0.985f, 0}, {0.3f, 0.05f, 0.3f}, kGold},
                           {Drum(6), {0.47f, 1.02f, 0.02f}, {0.24f, 0.03f, 0.24f}, kGold},
                       });
    // A round green bin with a darker rim and base and a white band, its lid tipped open toward
    // the back about a hinge on the rim.
    Add("TrashBin", {
                        {Drum(8), {0, 0.05f, 0}, {0.9f, 0.1f, 0.9f}, kBinDark},
                        {Drum(8), {0, 0.55f, 0}, {0.8f, 0.9f, 0.8f}, kBinGreen},
                        {Drum(8), {0, 0.62f, 0}, {0.82f, 0.12f, 0.82f}, kKeyWhite},
                        {Drum(8), {0, 1.03f, 0}, {0.88f, 0.06f, 0.88f}, kBinDark},
                        {Drum(8), {0, 1.43f, -0.22f}, {0.86f, 0.05f, 0.86f}, kBinGreen, {-60.0f, 0, 0}},
                    });
}

const std::vector<std::string>& StationMeshes::Names() { return station_meshes::kNames; }
