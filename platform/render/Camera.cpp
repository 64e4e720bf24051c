/*
 * Turns points between world space and screen pixels, builds the renderer's two matrices, and
 * picks the camera the scene is seen through. Activation and deactivation keep a per-world list of
 * cameras, and Main reads that list before it falls back on a scene search. The point and ray
 * conversions go through view space, where HalfView gives the size of the visible window. They use
 * the object's position and rotation only, so its scale does not alter the view.
 */
#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ActiveComponents.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform {

CANDY_COMPONENT(Camera)

void Camera::OnActivate() { ActiveComponents<Camera>::Add(*this); }
void Camera::OnDeactivate() { ActiveComponents<Camera>::Remove(*this); }

Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    // Every camera the search below could find is in the active list: with at most one there,
    // that one is the answer. With more, the tags and the scene order decide.
    Camera* only = nullptr;
    // Counts shown cameras only; `only` keeps the first and is returned just when the count stays
    // at 0 or 1, so with none it is still null.
    int shown = 0;
    for (Camera* camera : ActiveComponents<Camera>::Of(World::Current()))
        if (ActiveComponents<Camera>::Shown(*camera) && ++shown == 1) only = camera;
    if (shown <= 1) return only;
    Camera* first = nullptr;
    for (Camera* camera : World::Current().FindObjectsOfType<Camera>()) {
        if (!camera->IsActiveAndEnabled()) continue;
        if (camera->GetObject().Tag() == "MainCamera") return camera;
        // The fallback must wait for the whole loop, since a tagged camera may come later in the
        // order.
        if (!first) first = camera;
    }
    return first;
}

float Camera::Aspect() const {
    return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 1.0f;
}

// At 60 degrees the half-height is tan(30°) = 0.577, and a 16:9 screen makes the half-width 1.026.
glm::vec2 Camera::HalfView() const {
    const float halfHeight = _orthographic ? _orthographicSize : std::tan(glm::radians(_fieldOfView) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Transform& t = GetTransform();
    const glm::vec3 view = glm::inverse(t.Rotation()) * (world - t.Position());
    // On an 800x600 screen at 90 degrees, view point (0, 1, 2) gives 1 / 1 / 2 = 0.5 in y, which
    // lands on pixel (400, 450).
    glm::vec2 ndc = glm::vec2(view) / HalfView();
    if (!_orthographic) {
        // A point on the camera's own plane has no place on screen; keep the numbers finite.
        const float depth = std::abs(view.z) < 1e-6f ? std::copysign(1e-6f, view.z) : view.z;
        ndc /= depth;
    }
    const glm::vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return {(ndc + 1.0f) * 0.5f * size, view.z};
}

namespace {
glm::vec2 ScreenToNdc(glm::vec2 screen) {
    const glm::vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return screen / size * 2.0f - 1.0f;
}
}  // namespace

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec2 across = ScreenToNdc(glm::vec2(screen)) * HalfView();
    // Undoes the perspective divide: the window grows with depth, so the offset is multiplied by
    // the distance.
    const glm::vec3 view(_orthographic ? across : across * screen.z, screen.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const glm::vec2 across = ScreenToNdc(screen) * HalfView();
    const Transform& t = GetTransform();
    const glm::quat rotation = t.Rotation();
    if (_orthographic)
        return {t.Position() + rotation * glm::vec3(across, _nearClipPlane), rotation * glm::vec3(0, 0, 1)};
    const glm::vec3 through(across, 1.0f);
    // The origin scales a point at depth 1 to the near plane; the direction needs normalizing
    // because off-centre points are longer than 1.
    return {t.Position() + rotation * (through * _nearClipPlane), glm::normalize(rotation * through)};
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return glm::inverse(glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation()));
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (_orthographic) {
        const glm::vec2 half = HalfView();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, _nearClipPlane, _farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), Aspect(), _nearClipPlane, _farClipPlane);
}

}  // namespace platform
