#pragma once
// The world-space label over a build site: a picture, a header, an icon and the amount left to pay.

#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <optional>
#include <string>

class UpgradeBubble : public platform::Component {
public:
    /// Pictures are sprite names, empty for none. The image widget shows only with an image, the
    /// header only with a header, the text only with a text; `icon` is not used.
    void SetData(const std::string& image, const std::string& header, const std::string& icon,
                 const std::optional<std::string>& text);
    void SetText(const std::string& text);

    platform::Image* ImageWidget() const { return _image.Get(); }
    platform::Image* HeaderWidget() const { return _header.Get(); }
    platform::Text* TextWidget() const { return _text.Get(); }

    static void Describe(platform::TypeBuilder<UpgradeBubble>& t) {
        t.Field("_image", &UpgradeBubble::_image)
            .Field("_header", &UpgradeBubble::_header)
            .Field("_icon", &UpgradeBubble::_icon)
            .Field("_text", &UpgradeBubble::_text);
    }

private:
    platform::Ref<platform::Image> _image;
    platform::Ref<platform::Image> _header;
    platform::Ref<platform::Image> _icon;
    platform::Ref<platform::Text> _text;
};
