/*
 * Holds a list of options with one chosen index and runs the open list as a modal state of the
 * event system. Value changes pass through Clamped and then refresh the caption. OnPointerClick
 * opens the list, or closes it and looks for the row that was hit.
 */
#include "platform/canvas/Dropdown.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace platform {

CANDY_COMPONENT(Dropdown)

void Dropdown::OnCreate() {
    // Caption indexes the options with _value unchecked, so it must be in range first.
    _value = Clamped(_value);
    RefreshCaption();
}

void Dropdown::OnDeactivate() { Hide(); }

void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    // On an empty list the value is already 0, so the first option added becomes the chosen one
    // without an event.
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshCaption();
}

int Dropdown::Clamped(int value) const {
    // The empty case is separate because std::clamp must not get an upper bound of -1 below 0.
    return _options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::SetValue(int value) {
    value = Clamped(value);
    // Compared after clamping: with three options and value 2, SetValue(9) raises nothing.
    if (value == _value) return;
    _value = value;
    RefreshCaption();
    OnValueChanged.Raise(value);
}

void Dropdown::SetValueWithoutNotify(int value) {
    _value = Clamped(value);
    RefreshCaption();
}

std::string Dropdown::Caption() const {
    return _options.empty() ? std::string() : _options[static_cast<std::size_t>(_value)];
}

void Dropdown::SetCaptionText(Text* text) {
    _captionText = text;
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    if (auto* text = _captionText.Get()) text->SetText(Caption());
}

bool Dropdown::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetObject()); }

void Dropdown::Show() {
    if (_expanded || !IsActiveAndEnabled()) return;
    _expanded = true;
    EventSystem::Of(GetObject().GetWorld()).SetModal(&GetObject());
}

void Dropdown::Hide() {
    if (!_expanded) return;
    _expanded = false;
    auto& events = EventSystem::Of(GetObject().GetWorld());
    // Another object may have become modal since Show, and its claim must stay.
    if (events.Modal() == &GetObject()) events.SetModal(nullptr);
}

RectTransform::Rect Dropdown::OptionScreenRect(int index) const {
    RectTransform::Rect r;
    if (auto* rect = GetComponent<RectTransform>()) r = rect->ScreenRect();
    const float h = r.max.y - r.min.y;
    const float i = static_cast<float>(index);
    // For a control spanning y 100 to 140, row 0 spans 60 to 100 and row 1 spans 20 to 60.
    return {{r.min.x, r.min.y - (i + 1.0f) * h}, {r.max.x, r.min.y - i * h}};
}

void Dropdown::OnPointerClick(const PointerEventData& event) {
    if (!_expanded) {
        if (IsInteractable() && !_options.empty()) Show();
        return;
    }
    // Closing first means a miss needs no further work, and OnValueChanged listeners find the list
    // closed.
    Hide();
    for (int i = 0; i < static_cast<int>(_options.size()); ++i)
        if (OptionScreenRect(i).Contains(event.position)) {
            SetValue(i);
            return;
        }
}

}  // namespace platform
