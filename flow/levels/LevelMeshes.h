#pragma once
// The low-poly pieces a level's building is made of, registered with the engine's meshes under the
// names the factory templates give. Each is one metre along x (and z, for floors), so a level
// sizes a piece by scaling it; heights stay as modelled unless the level scales y too.
//
//   FactoryWall   a wall segment 0.4 m thick and 1.4 m high: a dark plinth, a pink panel with a
//                 cream band, a white cap; stands on its origin
//   FactoryFloor  a pale tiled slab 0.1 m thick, its top at y = 0
//   Pavement      a grey slab for the street outside the shop, its top at y = 0

#include <string>
#include <vector>

class LevelMeshes {
public:
    LevelMeshes() = delete;

    /// Registers the pieces once (a static initialiser does it; later calls do nothing).
    static void Register();
    /// The names registered.
    static const std::vector<std::string>& Names();
};
