#pragma once
// The low-poly models of the stations, registered with the engine's meshes under the names the
// station templates give. Each stands on its origin (its lowest point at y = 0) and faces +z, the
// side buyers come to.
//
//   CashCounter   a counter with a cash register on top
//   TrashBin      a round green bin with its lid tipped open

#include <string>
#include <vector>

class StationMeshes {
public:
    StationMeshes() = delete;

    /// Registers the models once (a static initialiser does it; later calls do nothing).
    static void Register();
    /// The names registered.
    static const std::vector<std::string>& Names();
};
