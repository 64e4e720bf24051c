#pragma once
// The five-star rate-us popup. The first tap on a star lights it and the stars before it, then
// reports a high rating (fourth or fifth star) or a low one; the close button reports closing.
// The popup only reports: the manager that showed it animates and removes it.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "services/rateus/RateUsStarElement.h"
#include "ui/buttons/MyButton.h"

#include <vector>

namespace Quillmoor::Scripts::RateUsPopUp {

class RateUsPopUp : public platform::Component {
public:
    platform::Event<> OnRatedHigh;
    platform::Event<> OnRatedNotHigh;
    platform::Event<> OnClosed;

    /// The visible panel, scaled by the open and close animations.
    platform::Ref<platform::SceneObject> content;
    /// Closes without rating.
    platform::Ref<MyButton> closeButton;
    /// The stars, one star first, five stars last.
    std::vector<platform::Ref<RateUsStarElement>> starElements;

    /// The transform of `content`; nullptr without one.
    platform::Transform* ContentTransform() const;
    /// Puts every star out.
    void Reset();

    static void Describe(platform::TypeBuilder<RateUsPopUp>& t) {
        t.Field("content", &RateUsPopUp::content)
            .Field("closeButton", &RateUsPopUp::closeButton)
            .Field("starElements", &RateUsPopUp::starElements);
    }

protected:
    /// Listens to the close button and to every star.
    void OnCreate() override;

private:
    void CloseButtonClicked();
    void StarSelected(RateUsStarElement* selected);

    std::vector<platform::Connection> _starConnections;
};

}  // namespace Quillmoor::Scripts::RateUsPopUp
