/*
 * Turns an interface image toward a goal while a routine runs, and fades it in and out as the
 * goal's trigger reports enters and exits. Init hooks the trigger's two events to DeActivate and
 * Activate, which share one fade sequence and one routine handle. Each kills the fade before it
 * starts its own, so the two never run against each other.
 */
#include "characters/Arrow.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "stations/CommonTrigger.h"

#include <cmath>

CANDY_COMPONENT(Arrow)

void Arrow::Init(platform::Transform& hero, CommonTrigger& client) {
    _heroTransform = &hero.Object();
    _clientTransform = &client.GetObject();
    _client = &client;
    // Assigning ends the previous client's subscriptions.
    _entered = client.Entered.Subscribe([this](platform::Collider&) { DeActivate(); });
    _exited = client.Exited.Subscribe([this](platform::Collider&) { Activate(); });
    Activate();
}

// With the client reference cleared, the routine still running finds no goal, so the image keeps
// its last angle while it fades out.
void Arrow::Release() {
    _entered.Disconnect();
    _exited.Disconnect();
    _client.Reset();
    _clientTransform.Reset();
    DeActivate();
}

// Both callbacks hold `this`, and the trigger may outlive the arrow.
void Arrow::OnDestroy() {
    _entered.Disconnect();
    _exited.Disconnect();
}

void Arrow::Activate() {
    _shown = true;
    _fade.Kill();
    if (_mainCoroutine.IsRunning()) StopRoutine(_mainCoroutine);
    _mainCoroutine = StartRoutine(PointCor());
    // The sequences end with the arrow, so their callbacks never outlive it.
    _fade = platform::Tweens::Sequence().SetTarget(*this);
    if (platform::Image* image = _image.Get())
        _fade.Append(platform::DoFade(*image, &image->_color.a, 1.0f, _fadeDuration));
}

void Arrow::DeActivate() {
    _shown = false;
    _fade.Kill();
    _fade = platform::Tweens::Sequence().SetTarget(*this);
    if (platform::Image* image = _image.Get())
        _fade.Append(platform::DoFade(*image, &image->_color.a, 0.0f, _fadeDuration));
    // Appended after the fade, so the arrow goes on turning until it has vanished. Without an
    // image the sequence holds this callback alone.
    _fade.AppendCallback([this] { StopRoutine(_mainCoroutine); });
}

platform::Routine Arrow::PointCor() {
    while (true) {
        platform::SceneObject* hero = _heroTransform.Get();
        platform::SceneObject* client = _clientTransform.Get();
        platform::Image* image = _image.Get();
        if (hero && client && image) {
            // Height plays no part in the angle. A goal straight along +x gives yaw 90 and, with
            // no offset, an image turned by -90 about z; one along -x gives -90, then 270, then
            // -90 again, and a turn of +90.
            const glm::vec3 d = client->GetTransform().Position() - hero->GetTransform().Position();
            // The yaw of the rotation looking along d, first in [0, 360), then in (-180, 180].
            float yaw = glm::degrees(std::atan2(d.x, d.z));
            if (yaw < 0.0f) yaw += 360.0f;
            if (yaw >= 360.0f) yaw -= 360.0f;
            if (yaw > 180.0f) yaw -= 360.0f;
            image->GetTransform().SetRotation(platform::Transform::EulerToQuat({0.0f, 0.0f, -(_offset + yaw)}));
        }
        // Waits outside the test, so a missing hero, goal or image costs an idle frame and the
        // loop still yields.
        co_await platform::NextFrame{};
    }
}
