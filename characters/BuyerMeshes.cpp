/*
 * Assembles the shopper from scaled boxes, drums, balls and flat faces and registers it as one
 * named mesh. A static initialiser runs Register while the program's statics are set up. Register
 * looks the name up first, which turns a repeated call into a plain lookup.
 */
#include "characters/BuyerMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace buyer_meshes {

using platform::Mesh;
namespace shapes = platform::shapes;

using shapes::Box;
using shapes::Shape;

Mesh Drum(int segments = 8) { return shapes::Drum(segments); }
Mesh Ball(int segments = 8) { return shapes::Ball(segments); }
using shapes::Face;

const glm::vec4 kSkin{0.96f, 0.78f, 0.64f, 1.0f};
const glm::vec4 kTrousers{0.25f, 0.32f, 0.5f, 1.0f};
const glm::vec4 kShoes{0.2f, 0.15f, 0.12f, 1.0f};
const glm::vec4 kShirt{0.3f, 0.68f, 0.82f, 1.0f};
const glm::vec4 kStripe{0.95f, 0.95f, 0.92f, 1.0f};
const glm::vec4 kCap{0.92f, 0.36f, 0.42f, 1.0f};
const glm::vec4 kBasket{0.78f, 0.58f, 0.32f, 1.0f};
const glm::vec4 kEyes{0.12f, 0.12f, 0.14f, 1.0f};

// Must stay above g_registered, as must the colours: statics in one file are initialised from top
// to bottom, and that initialiser's call reads them. The entry must also match the name given to
// shapes::Register, or the guard would look for a different mesh.
const std::vector<std::string> kNames = {"Buyer"};

[[maybe_unused]] const bool g_registered = [] {
    BuyerMeshes::Register();
    return true;
}();

}  // namespace buyer_meshes

// Each row holds a shape, its centre, size and colour and, for the eyes, a rotation in degrees.
// The parts meet in height: a shoe centred at 0.04 and 0.08 high ends at 0.08, where the leg
// begins, and the leg's top at 0.72 reaches 0.02 into the body.
void BuyerMeshes::Register() {
    using namespace buyer_meshes;
    if (Mesh::Find(kNames.front())) return;
    // Two legs with shoes, a round body with a stripe, arms reaching forward to a basket, a round head
    // with two eyes, a cap whose peak points forward.
    shapes::Register("Buyer", {
                                  {Box(), {-0.13f, 0.04f, 0.04f}, {0.16f, 0.08f, 0.26f}, kShoes},
                                  {Box(), {0.13f, 0.04f, 0.04f}, {0.16f, 0.08f, 0.26f}, kShoes},
                                  {Box(), {-0.13f, 0.4f, 0}, {0.15f, 0.64f, 0.16f}, kTrousers},
                                  {Box(), {0.13f, 0.4f, 0}, {0.15f, 0.64f, 0.16f}, kTrousers},
                                  {Drum(6), {0, 1.02f, 0}, {0.52f, 0.64f, 0.4f}, kShirt},
                                  {Drum(6), {0, 1.02f, 0}, {0.53f, 0.08f, 0.41f}, kStripe},
                                  {Box(), {-0.3f, 1.08f, 0.16f}, {0.1f, 0.1f, 0.42f}, kShirt},
                                  {Box(), {0.3f, 1.08f, 0.16f}, {0.1f, 0.1f, 0.42f}, kShirt},
                                  {Box(), {0, 0.98f, 0.42f}, {0.46f, 0.2f, 0.26f}, kBasket},
                                  {Ball(6), {0, 1.55f, 0}, {0.4f, 0.4f, 0.4f}, kSkin},
                                  {Face(), {-0.08f, 1.58f, 0.2f}, {0.05f, 1.0f, 0.06f}, kEyes, {90.0f, 0, 0}},
                                  {Face(), {0.08f, 1.58f, 0.2f}, {0.05f, 1.0f, 0.06f}, kEyes, {90.0f, 0, 0}},
                                  {Drum(6), {0, 1.74f, 0}, {0.42f, 0.1f, 0.42f}, kCap},
                                  {Box(), {0, 1.71f, 0.24f}, {0.3f, 0.03f, 0.16f}, kCap},
                              });
}

const std::vector<std::string>& BuyerMeshes::Names() { return buyer_meshes::kNames; }
