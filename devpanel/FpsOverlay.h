#pragma once
// The frame-rate read-out behind FpsCounter: a text showing frames per second, averaged over
// and refreshed every `_refreshInterval` seconds of frame time.

#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class FpsOverlay : public platform::Component {
public:
    /// The last figure shown; 0 before the first refresh.
    float Fps() const { return _fps; }

    static void Describe(platform::TypeBuilder<FpsOverlay>& t) {
        t.Field("_fpsText", &FpsOverlay::_fpsText).Field("_refreshInterval", &FpsOverlay::_refreshInterval);
    }

    /// The text written; the Text on the same object when unset.
    platform::Ref<platform::Text> _fpsText;
    /// Seconds between refreshes.
    float _refreshInterval = 0.5f;

protected:
    void OnCreate() override;
    /// Starts a new measurement, so time spent hidden is not counted.
    void OnActivate() override;
    void OnUpdate() override;

private:
    int _frames = 0;
    float _elapsed = 0.0f;
    float _fps = 0.0f;
};
