#pragma once
// A pair of whole numbers read as a range: {"min": 2, "max": 5}. Drawn with
// platform::Random::Range, integer draws exclude max; real ones include it.

#include "platform/content/ComponentRegistry.h"

struct IntRange {
    int min = 0;
    int max = 0;

    static void Describe(platform::TypeBuilder<IntRange>& t) {
        t.Field("min", &IntRange::min, platform::FieldRule::NonNegative)
            .Field("max", &IntRange::max, platform::FieldRule::NonNegative);
    }
};
