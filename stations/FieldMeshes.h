#pragma once
// The low-poly models of the fields, young and ripe, registered with the engine's meshes under the
// names the field data files give. Each stands on its origin (its lowest point at y = 0) and fills
// a plot of about 2.4 x 2.4 m around it.
//
//   SugarcaneYoung, SugarcaneRipe, StrawberryBushYoung, StrawberryBushRipe, ApiaryYoung, ApiaryRipe

#include <string>
#include <vector>

class FieldMeshes {
public:
    FieldMeshes() = delete;

    /// Registers the models once (a static initialiser does it; later calls do nothing).
    static void Register();
    /// The names registered, young before ripe for each kind.
    static const std::vector<std::string>& Names();
};
