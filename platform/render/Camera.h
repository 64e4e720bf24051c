#pragma once
// A view of the world from its object, looking along the object's +z with +y up. Perspective with
// a vertical field of view, or orthographic with a half-height; the aspect ratio is the screen's.
// Screen coordinates are pixels with the origin at the bottom-left (platform::Screen).

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstddef>

namespace platform {

/// A half-line: `direction` has unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    /// The first active, enabled camera whose object is tagged "MainCamera", else the first active,
    /// enabled camera (scene load order, then creation order); nullptr when there is none. With one
    /// active camera (the usual case) a list read, not a search of the scenes.
    static Camera* Main();

    /// Vertical, in degrees; 60 by default.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    /// Half the view's height in world units when orthographic; 5 by default.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    /// Distances along the view direction; 0.3 and 1000 by default.
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }
    /// Screen width over height.
    float Aspect() const;

    /// Pixels (origin bottom-left) in x and y; z is the distance in front of the camera along its
    /// view direction (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// The point `screen.z` in front of the camera that shows at pixel (screen.x, screen.y).
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    /// The ray from the near plane through the pixel, into the scene.
    Ray ScreenPointToRay(glm::vec2 screen) const;

    /// World to view space (+z forward, as the camera looks), for the renderer.
    glm::mat4 WorldToCameraMatrix() const;
    /// View space to clip space, depth -1 at the near plane and 1 at the far plane.
    glm::mat4 ProjectionMatrix() const;

    static void Describe(TypeBuilder<Camera>& t) {
        t.Field("_fieldOfView", &Camera::_fieldOfView)
            .Field("_orthographic", &Camera::_orthographic)
            .Field("_orthographicSize", &Camera::_orthographicSize)
            .Field("_nearClipPlane", &Camera::_nearClipPlane)
            .Field("_farClipPlane", &Camera::_farClipPlane);
    }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    template <class>
    friend class ActiveComponents;
    std::size_t _activeSlot = static_cast<std::size_t>(-1);  // in ActiveComponents, while listed
    // Half the view's width and height at one unit in front (perspective) or in world units
    // (orthographic).
    glm::vec2 HalfView() const;

    float _fieldOfView = 60.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
};

}  // namespace platform
