/*
 * OnStart caches the main camera in a Ref, and OnUpdate copies its rotation while that Ref still
 * resolves.
 */
#include "characters/LookAtCamera.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"

CANDY_COMPONENT(LookAtCamera)

void LookAtCamera::OnStart() { _mainCamera = platform::Camera::Main(); }

void LookAtCamera::OnUpdate() {
    if (platform::Camera* camera = _mainCamera.Get()) GetTransform().SetRotation(camera->GetTransform().Rotation());
}
