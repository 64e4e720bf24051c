/*
 * Turns a click into OnSelected and leaves the lighting to the popup, so a tap alone changes
 * nothing visible.
 */
#include "services/rateus/RateUsStarElement.h"

namespace Quillmoor::Scripts::RateUsPopUp {

CANDY_COMPONENT(RateUsStarElement)

void RateUsStarElement::Enable(bool enable) {
    _enabled = enable;
    // Without a `star` object only the flag changes.
    if (platform::SceneObject* object = star.Get()) object->SetActive(enable);
}

void RateUsStarElement::OnPointerClick(const platform::PointerEventData& /*event*/) { OnSelected.Raise(this); }

}  // namespace Quillmoor::Scripts::RateUsPopUp
