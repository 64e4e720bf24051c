#pragma once
// The low-poly buyer, registered with the engine's meshes under the name the buyer template gives.
// It stands on its origin (its feet at y = 0) and faces +z.
//
//   Buyer   a shopper in a striped shirt, with a cap and a basket held in front

#include <string>
#include <vector>

class BuyerMeshes {
public:
    BuyerMeshes() = delete;

    /// Registers the models once (a static initialiser does it; later calls do nothing).
    static void Register();
    /// The names registered.
    static const std::vector<std::string>& Names();
};
