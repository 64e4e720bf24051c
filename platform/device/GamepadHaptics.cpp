#include "platform/device/GamepadHaptics.h"

#include "platform/core/Log.h"

#include <SDL.h>

namespace platform {

Rumble GamepadHaptics::RumbleFor(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return {0x4000, 0x6000, 40};
        case HapticPreset::Selection:
            return {0x0000, 0x3000, 20};
        case HapticPreset::Failure:
            return {0xC000, 0x8000, 250};
    }
    return {0, 0, 0};
}

GamepadHaptics::~GamepadHaptics() {
    if (_controller) SDL_GameControllerClose(_controller);
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadHaptics::OpenController() {
    if (_failed) return false;
    if (!_started) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warningf("gamepad rumble is off: {}", SDL_GetError());
            _failed = true;
            return false;
        }
        _started = true;
    }
    if (_controller && SDL_GameControllerGetAttached(_controller)) return true;
    if (_controller) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if ((_controller = SDL_GameControllerOpen(i))) return true;
    }
    return false;
}

void GamepadHaptics::Play(HapticPreset preset) {
    if (!OpenController()) return;
    const Rumble r = RumbleFor(preset);
    // A controller without motors refuses; that is not worth a log line per tap.
    SDL_GameControllerRumble(_controller, r.low, r.high, r.milliseconds);
}

}  // namespace platform
