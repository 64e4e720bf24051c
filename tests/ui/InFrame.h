#pragma once
// Test helper: game code calls the interface from inside a frame (an update, a click routed in
// the input phase), so waits and tweens started there line up frame for frame. InFrame runs an
// action in the update phase of one frame and finishes that frame.

#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <functional>
#include <utility>

namespace testing_ui {

class UpdateCaller : public platform::Component {
public:
    std::function<void()> action;

protected:
    void OnUpdate() override {
        if (action) std::exchange(action, {})();
    }
};

/// Ticks one frame of `dt` seconds with `action` run in its update phase.
inline void InFrame(platform::World& world, float dt, std::function<void()> action) {
    platform::SceneObject* o = world.Find("[InFrame]");
    auto* caller = o ? o->GetComponent<UpdateCaller>() : world.CreateObject("[InFrame]").AddComponent<UpdateCaller>();
    caller->action = std::move(action);
    world.Tick(dt);
}

/// A finger tap at `screen` (pixels from the bottom-left), routed in one frame of `dt` seconds.
inline void TapAt(platform::World& world, float dt, glm::vec2 screen) {
    platform::Input::PointerDown(0, screen);
    platform::Input::PointerUp(0, screen);
    world.Tick(dt);
}

/// A finger tap on the centre of `element`'s rectangle.
inline void Tap(platform::World& world, float dt, const platform::SceneObject& element) {
    TapAt(world, dt, element.GetComponent<platform::RectTransform>()->ScreenRect().Center());
}

}  // namespace testing_ui
