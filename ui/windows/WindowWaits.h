#pragma once
// The waits of a window's configured show delay and fade lengths, made once, and the choice
// between them and a wait of another length.

#include "platform/core/Routine.h"

namespace UI {

class WindowWaits {
public:
    void Make(float showDelay, float fadeInDuration, float fadeOutDuration) {
        _showDelay = showDelay;
        _fadeInDuration = fadeInDuration;
        _fadeOutDuration = fadeOutDuration;
        _showDelayWPS = platform::WaitForSeconds(showDelay);
        _fadeInDurationWPS = platform::WaitForSeconds(fadeInDuration);
        _fadeOutDurationWPS =
            fadeOutDuration == fadeInDuration ? _fadeInDurationWPS : platform::WaitForSeconds(fadeOutDuration);
    }
    /// A wait of `delay` seconds: the configured show delay's when it is that long.
    platform::WaitForSeconds Delay(float delay) const {
        return delay == _showDelay ? _showDelayWPS : platform::WaitForSeconds(delay);
    }
    /// A wait of `duration` seconds: a configured fade's when it is that long.
    platform::WaitForSeconds Fade(float duration) const {
        return duration == _fadeInDuration    ? _fadeInDurationWPS
               : duration == _fadeOutDuration ? _fadeOutDurationWPS
                                              : platform::WaitForSeconds(duration);
    }

private:
    float _showDelay = 0.0f;
    float _fadeInDuration = 0.0f;
    float _fadeOutDuration = 0.0f;
    platform::WaitForSeconds _showDelayWPS{0.0f};
    platform::WaitForSeconds _fadeInDurationWPS{0.0f};
    platform::WaitForSeconds _fadeOutDurationWPS{0.0f};
};

}  // namespace UI
