#pragma once
// Easing functions: each maps a normalised time in [0, 1] to a progress value (0 at the start, 1
// at the end; Back and Elastic overshoot in between). Custom curves are AnimationCurves.

#include "platform/core/AnimationCurve.h"

#include <cstdint>

namespace platform {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,  // overshoot 1.70158
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Progress at time `t`; `t` is clamped to [0, 1] and both ends are exact (0 and 1).
inline float Evaluate(Ease ease, float t);
/// The enumerator's name ("OutQuad"), "?" for a value out of range.
const char* EaseName(Ease ease);

namespace easing {
/// One function per enumerator, in order, for 0 < t < 1 (Evaluate handles the ends).
extern float (*const kFunctions[kEaseCount])(float);
}  // namespace easing

inline float Evaluate(Ease ease, float t) {
    // Also catches NaN.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const auto i = static_cast<unsigned>(ease);
    return i < static_cast<unsigned>(kEaseCount) ? easing::kFunctions[i](t) : t;
}

}  // namespace platform
