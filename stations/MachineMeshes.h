#pragma once
// The low-poly models of the machines, one per product, and of the belts that feed and empty
// them, registered with the engine's meshes. Each machine stands on its origin, about 2 m wide
// and deep, its intake on the -x side and its outlet on the +x side at 0.55 m. The belt is 1 m
// long along x, standing on its origin on two legs, its band's top at y = 0.55.
//
//   CaramelMachine       a copper kettle on a brown stove, a chimney
//   FruitCaramelMachine  a tall pink tank with a violet dome and a berry on top
//   SoftCaramelMachine   a long teal press with two cream rollers and a hopper
//   MachineBelt

#include <string>
#include <vector>

class MachineMeshes {
public:
    MachineMeshes() = delete;

    /// Registers the models once (a static initialiser does it; later calls do nothing).
    static void Register();
    /// The names registered: the three machines, then the belt.
    static const std::vector<std::string>& Names();
};
