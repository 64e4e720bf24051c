/*
 * Ties a drawn element to its rectangle and to its world's EventSystem: creation makes sure the
 * rectangle exists, and activation and deactivation add the element to hit testing and take it
 * out.
 */
#include "platform/canvas/Graphic.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/EventSystem.h"
#include "platform/core/SceneObject.h"

namespace platform {

void Graphic::OnCreate() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = GetObject().AddComponent<RectTransform>();
    _rect = rect;
    _rectEpoch = RectTransform::_lifeEpoch;
}

RectTransform* Graphic::GetRectTransform() const {
    // The epoch is compared before the kept pointer is touched, since the pointer may dangle once
    // a rectangle has been freed.
    if (_rectEpoch != RectTransform::_lifeEpoch) {
        _rect = GetComponent<RectTransform>();
        _rectEpoch = RectTransform::_lifeEpoch;
    }
    return _rect && !_rect->IsDestroyed() ? _rect : nullptr;
}

void Graphic::OnActivate() { EventSystem::Of(GetObject().GetWorld()).Register(*this); }

void Graphic::OnDeactivate() {
    if (_eventSystem) _eventSystem->Unregister(*this);
}

void Graphic::SetRaycastTarget(bool target) {
    _raycastTarget = target;
    // Hit tests read the system's own copy of the flag. An inactive element has none, and Register
    // copies the flag on activation.
    if (_eventSystem) _eventSystem->_targets[static_cast<std::size_t>(_index)].raycastTarget = target;
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(true); }

bool Graphic::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    bool onCanvas = false;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (auto& c : t->Object().Components()) {
            if (auto* canvas = ComponentAs<Canvas>(c.get()); canvas && !canvas->IsDestroyed()) {
                // The walk continues past the nearest canvas, because one switched off further up
                // hides the element too.
                if (!canvas->Enabled()) return false;
                onCanvas = true;
            }
        }
    }
    return onCanvas;
}

glm::vec4 Graphic::DrawnColor() const { return DrawnColor(CanvasGroup::EffectiveAlpha(GetObject())); }

}  // namespace platform
