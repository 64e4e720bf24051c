/*
 * Computes the easing curves as plain functions of one float and lists them in a table that
 * Evaluate indexes by the enumerator's value. Only position ties the table and the names in
 * EaseName to Ease, so a new ease must take the same place in both. Several curves miss 0 or 1
 * slightly at the ends and rely on Evaluate to return those values itself.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// The InOut form runs each half in half the time and height, so it has its own larger constant,
// about 2.595.
constexpr float kBackInOut = kBack * 1.525f;
// With 10t inside the sine, this gives one swing per 0.3 of normalised time; the InOut constant
// with 20t gives one per 0.225.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

template <int N>
float Pow(float x) {
    // Starts at x and multiplies N - 1 times, so Pow<1> is x itself, which PowerInOut<2> needs for
    // its factor.
    float r = x;
    for (int i = 1; i < N; ++i) r *= x;
    return r;
}

// Power eases share one shape: In = t^n, Out mirrors it, InOut joins both halves at 0.5.
template <int N>
float PowerIn(float t) {
    return Pow<N>(t);
}
template <int N>
float PowerOut(float t) {
    return 1.0f - Pow<N>(1.0f - t);
}
template <int N>
float PowerInOut(float t) {
    // The factor 2^(N-1) brings the first half to 0.5 at the middle. For N = 2, t = 0.25 gives 2 *
    // 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return t < 0.5f ? Pow<N - 1>(2.0f) * Pow<N>(t) : 1.0f - Pow<N>(-2.0f * t + 2.0f) / 2.0f;
}

float Linear(float t) { return t; }
float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float OutSine(float t) { return std::sin(t * kPi / 2.0f); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }
// At t = 0 this would be 2^-10, about 0.001, not 0; OutExpo is short of 1 by the same amount at t
// = 1.
float InExpo(float t) { return std::exp2(10.0f * t - 10.0f); }
float OutExpo(float t) { return 1.0f - std::exp2(-10.0f * t); }
float InOutExpo(float t) {
    return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
}
// Needs t within [-1, 1], or the square root is of a negative number and gives NaN.
float InCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float OutCirc(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float InOutCirc(float t) {
    return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                    : (std::sqrt(1.0f - Pow<2>(-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
}
// Goes below 0 before it rises: the lowest value is about -0.1, near t = 0.42.
float InBack(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float OutBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    const float u = 2.0f * t;
    return t < 0.5f ? u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f
                    : ((u - 2.0f) * (u - 2.0f) * ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
}
// The offset 10.75 puts the sine at -1 when t = 1, so the curve lands on 1 there.
float InElastic(float t) { return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic); }
float OutElastic(float t) { return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f; }
float InOutElastic(float t) {
    const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
    return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f : std::exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
}
float OutBounce(float t) {
    // Four parabolas of the same steepness, each touching 1 where it meets the next. As n = d * d,
    // the first reaches 1 at t = 1/d; the second is centred on 1.5/d and, half a unit of 1/d away,
    // gives 0.25 + 0.75 = 1.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
    return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}

}  // namespace

// Evaluate clamps first, so these only ever see t in (0, 1).
float (*const easing::kFunctions[kEaseCount])(float) = {
    Linear,      InSine,        OutSine,    InOutSine,    PowerIn<2>,    PowerOut<2>, PowerInOut<2>, PowerIn<3>,
    PowerOut<3>, PowerInOut<3>, PowerIn<4>, PowerOut<4>,  PowerInOut<4>, PowerIn<5>,  PowerOut<5>,   PowerInOut<5>,
    InExpo,      OutExpo,       InOutExpo,  InCirc,       OutCirc,       InOutCirc,   InBack,        OutBack,
    InOutBack,   InElastic,     OutElastic, InOutElastic, InBounce,      OutBounce,   InOutBounce,
};

const char* EaseName(Ease ease) {
    static constexpr const char* kNames[kEaseCount] = {
        "Linear",                                   //
        "InSine",    "OutSine",    "InOutSine",     //
        "InQuad",    "OutQuad",    "InOutQuad",     //
        "InCubic",   "OutCubic",   "InOutCubic",    //
        "InQuart",   "OutQuart",   "InOutQuart",    //
        "InQuint",   "OutQuint",   "InOutQuint",    //
        "InExpo",    "OutExpo",    "InOutExpo",     //
        "InCirc",    "OutCirc",    "InOutCirc",     //
        "InBack",    "OutBack",    "InOutBack",     //
        "InElastic", "OutElastic", "InOutElastic",  //
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    const auto i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

}  // namespace platform
