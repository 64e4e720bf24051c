#pragma once
// Frame time and game time of the running world. The world sets them at the start of each frame.

#include <cstdint>

namespace platform {

class Time {
public:
    /// Seconds the current frame advances game time by.
    static float DeltaTime() { return _deltaTime; }
    /// Game time of the current frame in seconds: the sum of the steps of every frame so far, this one included.
    static double GameTime() { return _time; }
    static float TimeF() { return static_cast<float>(_time); }
    /// Length of one physics step.
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    static std::int64_t FrameCount() { return _frame; }
    /// Frames begun by any world since the process started: a change means a new frame has begun.
    static std::uint64_t FramesBegun() { return _framesBegun; }

    static void SetFixedDeltaTime(float dt) { _fixedDeltaTime = dt; }
    /// Called by the world only.
    static void BeginFrame(std::int64_t frame, double time, float dt) {
        _frame = frame;
        _time = time;
        _deltaTime = dt;
        ++_framesBegun;
    }
    static void Reset() {
        _frame = 0;
        _time = 0.0;
        _deltaTime = 0.0f;
    }

private:
    static inline float _deltaTime = 0.0f;
    static inline double _time = 0.0;
    static inline float _fixedDeltaTime = 0.02f;
    static inline std::int64_t _frame = 0;
    static inline std::uint64_t _framesBegun = 0;
};

}  // namespace platform
