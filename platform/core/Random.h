#pragma once
// The game's one random source. Seeded once per run, so a headless run repeats exactly.
// Integer ranges exclude the upper bound; real ranges include both ends.

#include <cstdint>

namespace platform {

class Random {
public:
    static void Seed(std::uint64_t seed);
    /// [min, max) for max > min; returns min when max <= min.
    static int Range(int min, int max);
    /// [min, max], both ends included; order of the arguments does not matter.
    static float Range(float min, float max);
    /// [0, 1], both ends included.
    static float Value();
    /// The raw 32 bits of the next draw.
    static std::uint32_t Next();
};

}  // namespace platform
