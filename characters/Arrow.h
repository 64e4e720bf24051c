#pragma once
// A guide arrow on the interface that points from the hero toward a goal (an object with a
// CommonTrigger). It fades in when activated and whenever something leaves the goal's trigger
// volume, and fades out when anything enters it.

#include "platform/canvas/Image.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "platform/core/SceneObject.h"

class CommonTrigger;

class Arrow : public platform::Component {
public:
    /// Points from `hero` toward `client`: the client's Entered hides the arrow and its Exited shows
    /// it, for as long as the arrow lives. Then Activate().
    void Init(platform::Transform& hero, CommonTrigger& client);
    /// Restarts the pointing routine and fades the image in over _fadeDuration.
    void Activate();
    /// Fades the image out over _fadeDuration; at the end of the fade the pointing routine running
    /// then is stopped.
    void DeActivate();

    static void Describe(platform::TypeBuilder<Arrow>& t) {
        t.Field("_heroTransform", &Arrow::_heroTransform)
            .Field("_clientTransform", &Arrow::_clientTransform)
            .Field("_fadeDuration", &Arrow::_fadeDuration)
            .Field("_image", &Arrow::_image)
            .Field("_offset", &Arrow::_offset);
    }

private:
    /// Every frame: turns the image in the screen plane by the goal's bearing from the hero.
    platform::Routine PointCor();

    platform::Ref<platform::SceneObject> _heroTransform;
    platform::Ref<platform::SceneObject> _clientTransform;
    /// Seconds of each fade.
    float _fadeDuration = 0.5f;
    platform::Ref<platform::Image> _image;
    /// Degrees added to the bearing, to match the direction the picture is drawn in.
    float _offset = 0.0f;
    platform::RoutineHandle _mainCoroutine;
};
