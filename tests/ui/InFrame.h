#pragma once
// Test helper: game code calls the interface from inside a frame (an update, a click routed in
// the input phase), so waits and tweens started there line up frame for frame. InFrame runs an
// action in the update phase of one frame and finishes that frame.

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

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

}  // namespace testing_ui
