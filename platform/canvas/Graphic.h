#pragma once
// Base of the interface elements that are drawn (Image, Text): a colour tint and whether the
// element takes pointer hits. While active it is known to its world's EventSystem, which tests
// pointers against its rectangle (a RectTransform, added on creation when missing).

#include "platform/canvas/RectTransform.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace platform {

class Canvas;
class EventSystem;

class Graphic : public Component {
public:
    /// RGBA in [0, 1]; opaque white by default. Public for colour tweens (DoColor).
    glm::vec4 _color{1.0f};

    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    /// Whether pointers hit it; true by default. An element that is not a target lets pointers
    /// through to what lies below it.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target);

    /// The element's rectangle; nullptr only if it was destroyed.
    RectTransform* GetRectTransform() const;
    /// The nearest canvas above (or on) the element.
    Canvas* GetCanvas() const;
    /// Active, under a canvas, and every canvas above it switched on.
    bool IsDrawn() const;
    /// The colour with its alpha multiplied by the canvas groups above it.
    glm::vec4 DrawnColor() const;
    /// The colour with its alpha multiplied by `groupAlpha`, the groups' product when known.
    glm::vec4 DrawnColor(float groupAlpha) const { return {glm::vec3(_color), _color.a * groupAlpha}; }

    static void Describe(TypeBuilder<Graphic>& t) {
        t.Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
    }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class EventSystem;

    bool _raycastTarget = true;
    // Kept as a pointer for hit tests, looked up again when any rectangle was freed.
    mutable RectTransform* _rect = nullptr;
    mutable std::uint64_t _rectEpoch = 0;
    EventSystem* _eventSystem = nullptr;  // where it is registered while active
    int _index = -1;                      // its place in that system's list
};

}  // namespace platform
