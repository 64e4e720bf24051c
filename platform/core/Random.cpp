/*
 * Draws integers and reals alike from one shared generator, so each draw moves the sequence on for
 * every caller. A seed therefore repeats a run only if the draws come in the same order.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {

// PCG32 (O'Neill): small state, good statistics, and the same sequence on every platform.
struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;
    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        // The mask turns a shift by 32 into 0 when `rot` is 0; shifting by the full width is
        // undefined.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    void Seed(std::uint64_t seed) {
        state = 0;
        inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
        Next();
        state += seed;
        Next();
    }
};

Pcg32& Generator() {
    static Pcg32 g;
    return g;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().Seed(seed); }

std::uint32_t Random::Next() { return Generator().Next(); }

int Random::Range(int min, int max) {
    // Returns without using up a draw.
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    // For a span of 10 the limit is 4294967290, so the six highest draws are rejected; one call
    // may take several draws.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

// Dividing by 2^32 - 1 makes the largest draw exactly 1.
float Random::Value() { return static_cast<float>(static_cast<double>(Next()) / 4294967295.0); }

float Random::Range(float min, float max) {
    double t = static_cast<double>(Next()) / 4294967295.0;
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * t);
}

}  // namespace platform
