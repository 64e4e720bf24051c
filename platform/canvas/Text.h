#pragma once
// A line or block of text on an interface, in the colour and font size given.

#include "platform/canvas/Graphic.h"
#include "platform/content/ComponentRegistry.h"

#include <string>

namespace platform {

class Text final : public Graphic {
public:
    /// The text shown (UTF-8); empty by default. (GetText: a member cannot share the class's name.)
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    /// In canvas units; 36 by default.
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }

    static void Describe(TypeBuilder<Text>& t) {
        t.Inherit<Graphic>().Field("_text", &Text::_text).Field("_fontSize", &Text::_fontSize);
    }

private:
    std::string _text;
    int _fontSize = 36;
};

}  // namespace platform
