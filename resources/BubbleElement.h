#pragma once
// One line of a bubble: the kind's icon and "current/maximum".

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "resources/Requirement.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class Text;
}  // namespace platform

class BubbleElement : public platform::Component {
public:
    /// Shows `data`: its kind's icon, its count as the maximum, and 0 as the current value.
    void SetData(std::shared_ptr<Requirement::RequirementItem> data);
    void SetImage(std::string sprite);
    /// Stores the maximum; the text keeps what it shows until the next SetCurrent.
    void SetMax(int max) { _max = max; }
    /// Text = value + "/" + maximum.
    void SetCurrent(int value);

    const std::shared_ptr<Requirement::RequirementItem>& Data() const { return _data; }
    int Max() const { return _max; }

    static void Describe(platform::TypeBuilder<BubbleElement>& t);

private:
    platform::Ref<platform::Image> _image;
    platform::Ref<platform::Text> _text;
    std::shared_ptr<Requirement::RequirementItem> _data;
    int _max = 0;
};
