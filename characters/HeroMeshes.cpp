/*
 * Describes the hero as one list of coloured primitives and registers it under HeroWorker. A
 * static initialiser calls Register while the program starts, and a lookup at the top of Register
 * makes repeat calls harmless. Each entry gives a shape, its centre, its full size and a colour,
 * with the two sleeves adding a rotation.
 */
#include "characters/HeroMeshes.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace hero_meshes {

using platform::shapes::Ball;
using platform::shapes::Box;
using platform::shapes::Drum;

// Initialisers within one source file run from top to bottom, so these colours must stay above
// g_registered, whose initialiser already uses them.
const glm::vec4 kSkin{0.96f, 0.8f, 0.66f, 1.0f};
const glm::vec4 kApron{0.95f, 0.5f, 0.65f, 1.0f};
const glm::vec4 kShirt{0.98f, 0.96f, 0.92f, 1.0f};
const glm::vec4 kTrousers{0.3f, 0.32f, 0.45f, 1.0f};
const glm::vec4 kShoes{0.35f, 0.22f, 0.15f, 1.0f};
const glm::vec4 kEyes{0.15f, 0.12f, 0.12f, 1.0f};

// Nothing reads this flag; it exists so that its initialiser runs Register. The mesh registry must
// therefore be usable during static initialisation.
[[maybe_unused]] const bool g_registered = [] {
    HeroMeshes::Register();
    return true;
}();

}  // namespace hero_meshes

void HeroMeshes::Register() {
    using namespace hero_meshes;
    // The name is the key: once a mesh is found under it, the part list is not built or registered
    // again.
    if (platform::Mesh::Find(HeroWorker)) return;
    // Heights are measured from the ground: a leg centred at 0.25 and 0.5 tall spans 0 to 0.5,
    // where the body (0.8 ± 0.3) begins. The apron's front lies at 0.17 + 0.02 = 0.19, just ahead
    // of the shirt's 0.18, so it stays visible.
    platform::shapes::Register(HeroWorker,
                               {
                                   // Legs and shoes.
                                   {Box(), {-0.13f, 0.25f, 0}, {0.18f, 0.5f, 0.2f}, kTrousers},
                                   {Box(), {0.13f, 0.25f, 0}, {0.18f, 0.5f, 0.2f}, kTrousers},
                                   {Box(), {-0.13f, 0.04f, 0.04f}, {0.2f, 0.08f, 0.3f}, kShoes},
                                   {Box(), {0.13f, 0.04f, 0.04f}, {0.2f, 0.08f, 0.3f}, kShoes},
                                   // Body in a shirt, the apron over its front.
                                   {Drum(8), {0, 0.8f, 0}, {0.5f, 0.6f, 0.36f}, kShirt},
                                   {Box(), {0, 0.74f, 0.17f}, {0.4f, 0.5f, 0.04f}, kApron},
                                   {Box(), {0, 1.02f, 0.17f}, {0.26f, 0.1f, 0.04f}, kApron},
                                   // Arms reaching forward, the hands a little lower.
                                   {Box(), {-0.28f, 1.0f, 0.2f}, {0.12f, 0.12f, 0.42f}, kShirt, {8.0f, 0, 0}},
                                   {Box(), {0.28f, 1.0f, 0.2f}, {0.12f, 0.12f, 0.42f}, kShirt, {8.0f, 0, 0}},
                                   {Ball(6), {-0.28f, 0.95f, 0.42f}, {0.13f, 0.13f, 0.13f}, kSkin},
                                   {Ball(6), {0.28f, 0.95f, 0.42f}, {0.13f, 0.13f, 0.13f}, kSkin},
                                   // Head, eyes and a baker's cap.
                                   {Ball(8), {0, 1.32f, 0}, {0.38f, 0.38f, 0.38f}, kSkin},
                                   {Box(), {-0.08f, 1.36f, 0.18f}, {0.05f, 0.06f, 0.03f}, kEyes},
                                   {Box(), {0.08f, 1.36f, 0.18f}, {0.05f, 0.06f, 0.03f}, kEyes},
                                   {Drum(8), {0, 1.5f, 0}, {0.4f, 0.06f, 0.4f}, kShirt},
                                   {Ball(8), {0, 1.6f, 0}, {0.42f, 0.26f, 0.42f}, kShirt},
                               });
}
