#pragma once
// The device's haptics: short preset vibration patterns.
//
// Haptics::Current() is the one the game plays on: the process's NoHaptics unless another is
// installed (tests install a RecordingHaptics and read what played, frame by frame).

#include <cstdint>
#include <vector>

namespace platform {

/// The patterns the haptics library knows.
enum class HapticPreset : std::uint8_t { LightImpact, Selection, Failure };

class Haptics {
public:
    virtual ~Haptics() = default;

    /// The haptics in use; the process's NoHaptics until SetCurrent() names another.
    static Haptics& Current();
    /// nullptr goes back to NoHaptics. The caller keeps ownership.
    static void SetCurrent(Haptics* haptics);

    /// Starts `preset` at once; a pattern still playing is replaced.
    virtual void Play(HapticPreset preset) = 0;
};

/// A device without a vibration motor: plays nothing. The desktop's gamepad rumble is
/// GamepadHaptics (platform/device/GamepadHaptics.h).
class NoHaptics final : public Haptics {
public:
    void Play(HapticPreset /*preset*/) override {}
};

/// For tests: keeps every pattern asked for with the frame it was asked in (Time::FrameCount()).
class RecordingHaptics final : public Haptics {
public:
    struct Played {
        std::int64_t frame;
        HapticPreset preset;
        friend bool operator==(const Played&, const Played&) = default;
    };

    void Play(HapticPreset preset) override;

    /// Everything played, in order.
    const std::vector<Played>& All() const { return _played; }
    /// The presets played during `frame`, in order.
    std::vector<HapticPreset> InFrame(std::int64_t frame) const;
    void Clear() { _played.clear(); }

private:
    std::vector<Played> _played;
};

}  // namespace platform
