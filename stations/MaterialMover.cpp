/*
 * Scales the scroll by frame time, so its speed doesn't depend on frame rate.
 */
#include "stations/MaterialMover.h"

#include "platform/core/Time.h"

CANDY_COMPONENT(MaterialMover)

void MaterialMover::OnUpdate() {
    if (!_material) return;
    _material->SetMainTextureOffset(_material->MainTextureOffset() + _moveVector * platform::Time::DeltaTime());
}
