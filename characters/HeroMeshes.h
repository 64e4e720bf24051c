#pragma once
// The hero's low-poly model, registered with the engine's meshes as "HeroWorker": a candy-factory
// worker in a pink apron and a white cap, arms held forward to carry the stack. It stands on its
// origin and faces +z; its hands are at (±0.28, 0.95, 0.42).

#include <string>

class HeroMeshes {
public:
    HeroMeshes() = delete;

    static constexpr const char* HeroWorker = "HeroWorker";

    /// Registers the model once (a static initialiser does it; later calls do nothing).
    static void Register();
};
