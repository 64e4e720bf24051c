#include "characters/Arrow.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "stations/CommonTrigger.h"

#include <cmath>

CANDY_COMPONENT(Arrow)

void Arrow::Init(platform::Transform& hero, CommonTrigger& client) {
    _heroTransform = &hero.Object();
    _clientTransform = &client.GetObject();
    Listen(client.Entered, [this](platform::Collider&) { DeActivate(); });
    Listen(client.Exited, [this](platform::Collider&) { Activate(); });
    Activate();
}

void Arrow::Activate() {
    if (_mainCoroutine.IsRunning()) StopRoutine(_mainCoroutine);
    _mainCoroutine = StartRoutine(PointCor());
    if (platform::Image* image = _image.Get())
        platform::Tweens::Sequence().Append(platform::DoFade(*image, &image->_color.a, 1.0f, _fadeDuration));
}

void Arrow::DeActivate() {
    // The sequence ends with the arrow, so its callback never outlives it.
    platform::Sequence fade = platform::Tweens::Sequence().SetTarget(*this);
    if (platform::Image* image = _image.Get())
        fade.Append(platform::DoFade(*image, &image->_color.a, 0.0f, _fadeDuration));
    fade.AppendCallback([this] { StopRoutine(_mainCoroutine); });
}

platform::Routine Arrow::PointCor() {
    while (true) {
        platform::SceneObject* hero = _heroTransform.Get();
        platform::SceneObject* client = _clientTransform.Get();
        platform::Image* image = _image.Get();
        if (hero && client && image) {
            const glm::vec3 d = client->GetTransform().Position() - hero->GetTransform().Position();
            // The yaw of the rotation looking along d, first in [0, 360), then in (-180, 180].
            float yaw = glm::degrees(std::atan2(d.x, d.z));
            if (yaw < 0.0f) yaw += 360.0f;
            if (yaw >= 360.0f) yaw -= 360.0f;
            if (yaw > 180.0f) yaw -= 360.0f;
            image->GetTransform().SetRotation(platform::Transform::EulerToQuat({0.0f, 0.0f, -(_offset + yaw)}));
        }
        co_await platform::NextFrame{};
    }
}
