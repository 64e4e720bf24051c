/*
 * Fills the label's widgets, skipping a widget whose reference is unset and hiding one that is
 * given nothing to show.
 */
#include "stations/UpgradeBubble.h"

CANDY_COMPONENT(UpgradeBubble)

void UpgradeBubble::SetData(const std::string& image, const std::string& header, const std::string& /*icon*/,
                            const std::optional<std::string>& text) {
    if (platform::Image* w = _image.Get()) {
        w->GetObject().SetActive(!image.empty());
        w->SetSprite(image);
    }
    if (platform::Image* w = _header.Get()) {
        w->GetObject().SetActive(!header.empty());
        w->SetSprite(header);
    }
    if (platform::Text* w = _text.Get()) {
        w->GetObject().SetActive(text.has_value());
        w->SetText(text.value_or(std::string()));
    }
}

void UpgradeBubble::SetText(const std::string& text) {
    // Leaves visibility alone: a text that SetData hid for want of a value stays hidden.
    if (platform::Text* w = _text.Get()) w->SetText(text);
}
