#pragma once
// A billboard: every frame its object takes the main camera's world rotation, so a world-space
// picture always faces the camera. Without a camera the object keeps its own rotation.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

class LookAtCamera : public platform::Component {
protected:
    /// Looks the main camera up, once.
    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Ref<platform::Camera> _mainCamera;
};
