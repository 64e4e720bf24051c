/*
 * Keeps an image's fill amount within 0 to 1, both when it is set from code and when the component
 * is created.
 */
#include "platform/canvas/Image.h"

#include <algorithm>

namespace platform {

CANDY_ENUM_NAMES(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                 {"Radial360", FillMethod::Radial360})

CANDY_COMPONENT(Image)

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::OnCreate() {
    Graphic::OnCreate();
    SetFillAmount(_fillAmount);  // a file may give any number
}

}  // namespace platform
