#pragma once
// Easing functions and custom curves: both map a normalised time in [0, 1] to a progress value
// (0 at the start, 1 at the end; Back and Elastic overshoot in between).

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform {

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,  // overshoot 1.70158
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Progress at time `t`; `t` is clamped to [0, 1] and both ends are exact (0 and 1).
inline float Evaluate(Ease ease, float t);
/// The enumerator's name ("OutQuad"), "?" for a value out of range.
const char* EaseName(Ease ease);

/// A key of a curve. Tangents are slopes (value per unit of time) leaving and entering the key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// A curve through keyframes, cubic Hermite between neighbours (the out-tangent of the left key,
/// the in-tangent of the right one); before the first key and after the last one it holds their
/// values. An empty curve reads 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    /// Inserts a key, keeping the keys sorted by time.
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    float StartTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    std::vector<Keyframe> _keys;
};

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
