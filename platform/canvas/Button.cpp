/*
 * Turns a pointer click into OnClick, testing the button's own switch first and the canvas groups
 * only when it is on.
 */
#include "platform/canvas/Button.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/core/SceneObject.h"

namespace platform {

CANDY_COMPONENT(Button)

bool Button::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetObject()); }

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    if (IsInteractable()) OnClick.Raise();
}

}  // namespace platform
