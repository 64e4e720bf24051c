#include "stations/MachineMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace machine_meshes {

using platform::Mesh;
namespace shapes = platform::shapes;

using shapes::Box;
using shapes::Shape;

Mesh Ball(int segments = 12) { return shapes::Ball(segments); }
Mesh Drum(int segments = 16) { return shapes::Drum(segments); }
void Add(const char* name, const std::vector<Shape>& parts) { shapes::Register(name, parts); }

const glm::vec4 kSteel{0.55f, 0.58f, 0.62f, 1.0f};
const glm::vec4 kDarkSteel{0.3f, 0.32f, 0.35f, 1.0f};
const glm::vec4 kRubber{0.16f, 0.16f, 0.18f, 1.0f};
const glm::vec4 kStoveBrown{0.45f, 0.27f, 0.12f, 1.0f};
const glm::vec4 kCopper{0.85f, 0.5f, 0.25f, 1.0f};
const glm::vec4 kCaramelGold{0.98f, 0.78f, 0.3f, 1.0f};
const glm::vec4 kTankPink{0.98f, 0.5f, 0.66f, 1.0f};
const glm::vec4 kDomeViolet{0.62f, 0.35f, 0.85f, 1.0f};
const glm::vec4 kBerryRed{0.86f, 0.1f, 0.16f, 1.0f};
const glm::vec4 kLeafGreen{0.2f, 0.65f, 0.2f, 1.0f};
const glm::vec4 kPressTeal{0.2f, 0.7f, 0.68f, 1.0f};
const glm::vec4 kCream{0.97f, 0.88f, 0.68f, 1.0f};

// The intake and outlet mouths every machine has at half height on its -x and +x sides.
void Mouths(std::vector<Shape>& shapes, float height) {
    for (const float side : {-1.0f, 1.0f})
        shapes.push_back({Box(), {side * 0.95f, height, 0}, {0.2f, 0.4f, 0.6f}, kDarkSteel});
}

std::vector<Shape> CaramelMachine() {
    std::vector<Shape> shapes = {
        // A squat brown stove with a steel top plate.
        {Box(), {0, 0.45f, 0}, {1.8f, 0.9f, 1.6f}, kStoveBrown},
        {Box(), {0, 0.93f, 0}, {1.9f, 0.06f, 1.7f}, kSteel},
        // The copper kettle on it, a gold pool of caramel inside the rim.
        {Drum(12), {0, 1.35f, 0}, {1.3f, 0.8f, 1.3f}, kCopper},
        {Drum(12), {0, 1.76f, 0}, {1.1f, 0.04f, 1.1f}, kCaramelGold},
        // The stirring arm and the chimney at the back.
        {Drum(5), {0, 2.0f, 0}, {0.1f, 0.6f, 0.1f}, kSteel},
        {Drum(6), {0.55f, 1.6f, -0.6f}, {0.25f, 1.4f, 0.25f}, kDarkSteel},
    };
    Mouths(shapes, 0.55f);
    return shapes;
}

std::vector<Shape> FruitCaramelMachine() {
    std::vector<Shape> shapes = {
        // A steel plinth under a tall round pink tank with a violet dome.
        {Box(), {0, 0.15f, 0}, {1.8f, 0.3f, 1.8f}, kDarkSteel},
        {Drum(12), {0, 1.15f, 0}, {1.5f, 1.7f, 1.5f}, kTankPink},
        {Ball(10), {0, 2.0f, 0}, {1.5f, 0.8f, 1.5f}, kDomeViolet},
        // A strawberry crowning the dome.
        {Ball(6), {0, 2.5f, 0}, {0.4f, 0.45f, 0.4f}, kBerryRed},
        {Drum(5), {0, 2.73f, 0}, {0.35f, 0.05f, 0.35f}, kLeafGreen},
        // Two steel hoops round the tank.
        {Drum(12), {0, 0.7f, 0}, {1.56f, 0.08f, 1.56f}, kSteel},
        {Drum(12), {0, 1.6f, 0}, {1.56f, 0.08f, 1.56f}, kSteel},
    };
    Mouths(shapes, 0.55f);
    return shapes;
}

std::vector<Shape> SoftCaramelMachine() {
    std::vector<Shape> shapes = {
        // A long low teal press.
        {Box(), {0, 0.4f, 0}, {1.9f, 0.8f, 1.4f}, kPressTeal},
        // Two cream rollers lying along z on top, a steel frame between them.
        {Drum(10), {-0.4f, 1.05f, 0}, {0.5f, 1.2f, 0.5f}, kCream, {90, 0, 0}},
        {Drum(10), {0.4f, 1.05f, 0}, {0.5f, 1.2f, 0.5f}, kCream, {90, 0, 0}},
        {Box(), {0, 1.05f, 0.65f}, {1.4f, 0.5f, 0.08f}, kSteel},
        {Box(), {0, 1.05f, -0.65f}, {1.4f, 0.5f, 0.08f}, kSteel},
        // The hopper above the rollers, wider at the top.
        {Box(), {0, 1.55f, 0}, {0.6f, 0.3f, 0.9f}, kPressTeal},
        {Box(), {0, 1.8f, 0}, {0.9f, 0.2f, 1.2f}, kPressTeal},
    };
    Mouths(shapes, 0.55f);
    return shapes;
}

std::vector<Shape> Belt() {
    return {
        // The rubber band on a steel bed, rails along both sides, two pairs of legs.
        {Box(), {0, 0.49f, 0}, {1.0f, 0.08f, 0.5f}, kSteel},
        {shapes::Face(), {0, 0.535f, 0}, {1.0f, 1.0f, 0.44f}, kRubber},
        {Box(), {0, 0.55f, 0.25f}, {1.0f, 0.04f, 0.04f}, kDarkSteel},
        {Box(), {0, 0.55f, -0.25f}, {1.0f, 0.04f, 0.04f}, kDarkSteel},
        {Box(), {-0.4f, 0.225f, 0}, {0.06f, 0.45f, 0.4f}, kDarkSteel},
        {Box(), {0.4f, 0.225f, 0}, {0.06f, 0.45f, 0.4f}, kDarkSteel},
    };
}

const std::vector<std::string> kNames = {"CaramelMachine", "FruitCaramelMachine", "SoftCaramelMachine", "MachineBelt"};

[[maybe_unused]] const bool g_registered = [] {
    MachineMeshes::Register();
    return true;
}();

}  // namespace machine_meshes

void MachineMeshes::Register() {
    using namespace machine_meshes;
    if (Mesh::Find(kNames.front())) return;
    Add("CaramelMachine", CaramelMachine());
    Add("FruitCaramelMachine", FruitCaramelMachine());
    Add("SoftCaramelMachine", SoftCaramelMachine());
    Add("MachineBelt", Belt());
}

const std::vector<std::string>& MachineMeshes::Names() { return machine_meshes::kNames; }
