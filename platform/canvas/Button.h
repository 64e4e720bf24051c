#pragma once
// A clickable control: a click on its element raises OnClick while it is interactable. Its
// element takes hits through a Graphic on the same object (an Image, usually).

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

class Button : public Component {
public:
    /// Raised on each click the button accepts.
    Event<> OnClick;

    /// The button's own switch; true by default.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// Its own switch is on and no canvas group above it is non-interactable.
    bool IsInteractable() const;

    static void Describe(TypeBuilder<Button>& t) { t.Field("_interactable", &Button::_interactable); }

protected:
    void OnPointerClick(const PointerEventData& event) override;

private:
    bool _interactable = true;
};

}  // namespace platform
