/*
 * Keeps one requirement item and writes its icon and progress text. The maximum is copied from the
 * item in SetData, so later changes to the item's count do not alter it.
 */
#include "resources/BubbleElement.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "resources/ResourceData.h"

#include <fmt/format.h>

void BubbleElement::Describe(platform::TypeBuilder<BubbleElement>& t) {
    t.Field("_image", &BubbleElement::_image).Field("_text", &BubbleElement::_text);
}

void BubbleElement::SetData(std::shared_ptr<Requirement::RequirementItem> data) {
    _data = std::move(data);
    // Set before SetCurrent, which formats with _max; null data gives 0/0.
    _max = _data ? _data->Count : 0;
    SetImage(_data && _data->Data ? _data->Data->ResourceIcon() : std::string());
    SetCurrent(0);
}

void BubbleElement::SetImage(std::string sprite) {
    if (platform::Image* image = _image.Get()) image->SetSprite(std::move(sprite));
}

void BubbleElement::SetCurrent(int value) {
    if (platform::Text* text = _text.Get()) text->SetText(fmt::format("{}/{}", value, _max));
}

CANDY_COMPONENT(BubbleElement)
