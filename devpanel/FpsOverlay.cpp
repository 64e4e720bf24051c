/*
 * Frames and their time are summed until the interval has passed, then averaged, shown and reset.
 */
#include "devpanel/FpsOverlay.h"

#include "platform/core/Time.h"

#include <fmt/format.h>

#include <cmath>

CANDY_COMPONENT(FpsOverlay)

void FpsOverlay::OnCreate() {
    if (!_fpsText) _fpsText = GetComponent<platform::Text>();
}

void FpsOverlay::OnActivate() {
    _frames = 0;
    _elapsed = 0.0f;
}

void FpsOverlay::OnUpdate() {
    ++_frames;
    _elapsed += platform::Time::DeltaTime();
    // The second test prevents a division by zero when the interval is 0. For example, 30 frames
    // in 0.5 seconds give 60.
    if (_elapsed < _refreshInterval || _elapsed <= 0.0f) return;
    _fps = static_cast<float>(_frames) / _elapsed;
    _frames = 0;
    _elapsed = 0.0f;
    if (platform::Text* text = _fpsText.Get()) text->SetText(fmt::format("FPS {}", std::lround(_fps)));
}
