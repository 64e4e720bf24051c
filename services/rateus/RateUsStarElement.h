#pragma once
// One tappable star of the rate-us popup: a tap on it raises OnSelected; `star` shows it lit.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace Quillmoor::Scripts::RateUsPopUp {

class RateUsStarElement : public platform::Component {
public:
    /// Raised with this star when it is tapped.
    platform::Event<RateUsStarElement*> OnSelected;
    /// The object showing the lit star.
    platform::Ref<platform::SceneObject> star;

    /// Lights the star (shows `star`) or puts it out.
    void Enable(bool enable);

    static void Describe(platform::TypeBuilder<RateUsStarElement>& t) { t.Field("star", &RateUsStarElement::star); }

protected:
    void OnPointerClick(const platform::PointerEventData& event) override;

private:
    bool _enabled = false;
};

}  // namespace Quillmoor::Scripts::RateUsPopUp
