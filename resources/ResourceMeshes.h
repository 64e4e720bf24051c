#pragma once
// The low-poly models of the goods and of the trays that show them, registered with the engine's
// meshes under the names the resource data files give. Each model stands on its origin (its
// lowest point at y = 0), so a heap stacks it from where it is placed.
//
//   Coin, SugarSack, Strawberry, HoneyJar, CaramelCandy, FruitCaramelCandy, SoftCaramelCandy
//   SugarTray, StrawberryTray, HoneyTray, CaramelTray, FruitCaramelTray, SoftCaramelTray

#include <string>
#include <vector>

class ResourceMeshes {
public:
    ResourceMeshes() = delete;

    /// Registers the models once (a static initialiser does it; later calls do nothing).
    static void Register();
    /// The names registered, goods first, then trays.
    static const std::vector<std::string>& Names();
};
