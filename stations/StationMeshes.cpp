#include "stations/StationMeshes.h"

#include "platform/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

namespace station_meshes {

using platform::Mesh;

struct Shape {
    Mesh mesh;
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};
    float tiltDegrees = 0.0f;  // about x: +y toward +z
};

glm::mat4 Place(const Shape& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), s.position);
    m = glm::rotate(m, glm::radians(s.tiltDegrees), glm::vec3(1, 0, 0));
    return glm::scale(m, s.scale);
}

void Add(const char* name, const std::vector<Shape>& shapes) {
    std::vector<Mesh::Part> parts;
    parts.reserve(shapes.size());
    for (const Shape& s : shapes) parts.push_back({&s.mesh, Place(s), s.color});
    Mesh::Register(Mesh::Combine(name, parts));
}

Mesh Box() { return Mesh::Box("part", glm::vec3(1.0f)); }
// Radius 0.5, height 1, axis y.
Mesh Drum(int segments = 12) { return Mesh::Cylinder("part", 0.5f, 1.0f, segments); }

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
                           {Drum(6), {-0.35f, 1.26f, 0.12f}, {0.06f, 0.2f, 0.06f}, kRegisterGrey},
                           {Box(), {-0.35f, 1.42f, 0.12f}, {0.36f, 0.2f, 0.04f}, kScreenGreen, -20.0f},
                           {Drum(12), {0.45f, 0.985f, 0}, {0.3f, 0.05f, 0.3f}, kGold},
                           {Drum(12), {0.47f, 1.02f, 0.02f}, {0.24f, 0.03f, 0.24f}, kGold},
                       });
    // A round green bin with a darker rim and base and a white band, its lid tipped open toward
    // the back about a hinge on the rim.
    Add("TrashBin", {
                        {Drum(14), {0, 0.05f, 0}, {0.9f, 0.1f, 0.9f}, kBinDark},
                        {Drum(14), {0, 0.55f, 0}, {0.8f, 0.9f, 0.8f}, kBinGreen},
                        {Drum(14), {0, 0.62f, 0}, {0.82f, 0.12f, 0.82f}, kKeyWhite},
                        {Drum(14), {0, 1.03f, 0}, {0.88f, 0.06f, 0.88f}, kBinDark},
                        {Drum(14), {0, 1.43f, -0.22f}, {0.86f, 0.05f, 0.86f}, kBinGreen, -60.0f},
                    });
}

const std::vector<std::string>& StationMeshes::Names() { return station_meshes::kNames; }
