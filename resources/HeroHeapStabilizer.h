#pragma once
// Keeps the hero's heap between its hands: after every update of the frame the heap's object is
// put half way between the two hand bones, pushed _zOffset along its own forward axis. Its
// rotation is left alone.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
}

class HeroHeapStabilizer : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<HeroHeapStabilizer>& t) {
        t.Field("_leftHand", &HeroHeapStabilizer::_leftHand)
            .Field("_rightHand", &HeroHeapStabilizer::_rightHand)
            .Field("_heapTransform", &HeroHeapStabilizer::_heapTransform)
            .Field("_zOffset", &HeroHeapStabilizer::_zOffset);
    }

protected:
    void OnAfterUpdate() override;

private:
    platform::Ref<platform::SceneObject> _leftHand;
    platform::Ref<platform::SceneObject> _rightHand;
    platform::Ref<platform::SceneObject> _heapTransform;
    float _zOffset = 0.0f;
};
