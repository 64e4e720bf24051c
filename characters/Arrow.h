#pragma once
// A guide arrow on the interface that points from the hero toward a goal (an object with a
// CommonTrigger). It fades in when activated and whenever something leaves the goal's trigger
// volume, and fades out when anything enters it. It can be pointed at another goal at any time.

#include "platform/canvas/Image.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

class CommonTrigger;

class Arrow : public platform::Component {
public:
    /// Points from `hero` toward `client`: the client's Entered hides the arrow and its Exited shows
    /// it, until the arrow is given another client or released. The previous client's trigger stops
    /// showing and hiding it. Then Activate().
    void Init(platform::Transform& hero, CommonTrigger& client);
    /// Forgets the client (its trigger no longer shows or hides the arrow), then DeActivate().
    void Release();
    /// Restarts the pointing routine and fades the image in over _fadeDuration. A fade-out still
    /// under way is called off, so it neither hides the arrow nor stops the new pointing.
    void Activate();
    /// Fades the image out over _fadeDuration (calling off a fade-in under way); at the end of the
    /// fade the pointing routine running then is stopped.
    void DeActivate();
    /// The last call was Activate() (the arrow is shown or fading in).
    bool Shown() const { return _shown; }
    /// The trigger the arrow follows, or nullptr.
    CommonTrigger* Client() const { return _client.Get(); }

    static void Describe(platform::TypeBuilder<Arrow>& t) {
        t.Field("_heroTransform", &Arrow::_heroTransform)
            .Field("_clientTransform", &Arrow::_clientTransform)
            .Field("_fadeDuration", &Arrow::_fadeDuration)
            .Field("_image", &Arrow::_image)
            .Field("_offset", &Arrow::_offset);
    }

protected:
    void OnDestroy() override;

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
    platform::Ref<CommonTrigger> _client;
    platform::ScopedConnection _entered;
    platform::ScopedConnection _exited;
    /// The fade under way, in or out.
    platform::Sequence _fade;
    bool _shown = false;
};
