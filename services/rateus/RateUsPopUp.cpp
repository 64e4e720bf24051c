/*
 * Wires the close button and the stars once, on creation, skipping references that are empty. A
 * tap on a star runs through StarSelected, which drops the star connections, relights the row and
 * raises one of the two rating events. The close button's connection is kept, so closing can still
 * be reported after a rating.
 */
#include "services/rateus/RateUsPopUp.h"

namespace Quillmoor::Scripts::RateUsPopUp {

CANDY_COMPONENT(RateUsPopUp)

void RateUsPopUp::OnCreate() {
    if (MyButton* button = closeButton.Get()) Listen(button->OnClick, [this] { CloseButtonClicked(); });
    for (const auto& element : starElements)
        if (RateUsStarElement* star = element.Get())
            _starConnections.push_back(Listen(star->OnSelected, [this](RateUsStarElement* s) { StarSelected(s); }));
}

platform::Transform* RateUsPopUp::ContentTransform() const {
    platform::SceneObject* object = content.Get();
    return object ? &object->GetTransform() : nullptr;
}

void RateUsPopUp::Reset() {
    for (const auto& element : starElements)
        if (RateUsStarElement* star = element.Get()) star->Enable(false);
}

void RateUsPopUp::CloseButtonClicked() { OnClosed.Raise(); }

void RateUsPopUp::StarSelected(RateUsStarElement* selected) {
    // Only the first tap counts.
    for (platform::Connection& connection : _starConnections) connection.Disconnect();
    _starConnections.clear();

    Reset();
    int found = -1;
    for (std::size_t i = 0; i < starElements.size(); ++i) {
        RateUsStarElement* star = starElements[i].Get();
        if (!star) continue;
        star->Enable(true);
        if (star == selected) {
            found = static_cast<int>(i);
            break;
        }
    }
    // The index counts from zero: the fourth star gives 3 and reports high, the third gives 2 and
    // does not. A star missing from the list leaves -1, which also counts as not high.
    if (found >= 3)
        OnRatedHigh.Raise();
    else
        OnRatedNotHigh.Raise();
}

}  // namespace Quillmoor::Scripts::RateUsPopUp
