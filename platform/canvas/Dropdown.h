#pragma once
// A drop-down list: shows the chosen option; a click opens the list, a click on an option chooses
// it (OnValueChanged when the value changes) and closes the list, a click anywhere else closes it.
// The open list lies below the control, one row per option, each row as tall as the control.

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>
#include <vector>

namespace platform {

class Dropdown : public Component {
public:
    /// Raised with the new value when it changes (not by SetValueWithoutNotify or ClearOptions).
    Event<int> OnValueChanged;

    const std::vector<std::string>& Options() const { return _options; }
    /// Empties the list; the value becomes 0 without notice.
    void ClearOptions();
    /// Appends options; the value stays.
    void AddOptions(const std::vector<std::string>& options);

    /// Index of the chosen option; 0 by default (and when the list is empty).
    int Value() const { return _value; }
    /// Clamped to the options; raises OnValueChanged when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    /// The chosen option's label, or "" with no options.
    std::string Caption() const;
    /// The text that shows the caption (nullptr: none); it is set at once and on every change.
    void SetCaptionText(Text* text);

    /// True by default.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// Its own switch is on and no canvas group above it is non-interactable.
    bool IsInteractable() const;

    bool IsExpanded() const { return _expanded; }
    /// Opens the list: until it closes, every press goes to the drop-down.
    void Show();
    void Hide();
    /// Row `index` of the open list, in screen pixels.
    RectTransform::Rect OptionScreenRect(int index) const;

    static void Describe(TypeBuilder<Dropdown>& t) {
        t.Field("_options", &Dropdown::_options)
            .Field("_value", &Dropdown::_value)
            .Field("_interactable", &Dropdown::_interactable)
            .Field("_captionText", &Dropdown::_captionText);
    }

protected:
    void OnCreate() override;
    void OnDeactivate() override;
    void OnPointerClick(const PointerEventData& event) override;

private:
    int Clamped(int value) const;
    void RefreshCaption();

    std::vector<std::string> _options;
    int _value = 0;
    bool _interactable = true;
    Ref<Text> _captionText;  // shows the chosen option when set
    bool _expanded = false;
};

}  // namespace platform
