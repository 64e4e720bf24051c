#pragma once
// Haptics on a desktop: the preset patterns as rumble of the first connected game controller.
// Without a controller (or without SDL's controller support) it plays nothing.

#include "platform/device/Haptics.h"

#include <cstdint>

struct _SDL_GameController;

namespace platform {

/// Motor strengths (0..65535) and length of one preset's rumble.
struct Rumble {
    std::uint16_t low;
    std::uint16_t high;
    std::uint32_t milliseconds;
};

class GamepadHaptics final : public Haptics {
public:
    GamepadHaptics() = default;
    ~GamepadHaptics() override;
    GamepadHaptics(const GamepadHaptics&) = delete;
    GamepadHaptics& operator=(const GamepadHaptics&) = delete;

    void Play(HapticPreset preset) override;
    /// The rumble each preset plays: a light tap, a lighter tick, a long heavy buzz.
    static Rumble RumbleFor(HapticPreset preset);
    bool HasController() const { return _controller != nullptr; }

private:
    bool OpenController();

    bool _started = false;  // SDL's controller subsystem is up
    bool _failed = false;   // and could not be started: stop trying
    _SDL_GameController* _controller = nullptr;
};

}  // namespace platform
