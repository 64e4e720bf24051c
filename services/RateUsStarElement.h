#pragma once
// One tappable star of the rate-us popup: a tap on it raises OnSelected; `star` shows it lit.

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"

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
