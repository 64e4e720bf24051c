#pragma once
// A picture on an interface: a sprite by name, tinted by the colour, drawn up to its fill amount
// by its fill method (a progress bar fills from the left).

#include "platform/canvas/Graphic.h"
#include "platform/content/ComponentRegistry.h"

#include <string>

namespace platform {

/// How a fill amount below 1 cuts an image: from the left, from the bottom, or clockwise from the
/// top around the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    /// The sprite's name in the assets; empty draws a plain rectangle of the colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    /// Share of the picture drawn, in [0, 1] (values outside are clamped); 1 by default.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// Horizontal by default.
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }

    static void Describe(TypeBuilder<Image>& t) {
        t.Inherit<Graphic>()
            .Field("_sprite", &Image::_sprite)
            .Field("_fillAmount", &Image::_fillAmount)
            .Field("_fillMethod", &Image::_fillMethod);
    }

protected:
    void OnCreate() override;

private:
    std::string _sprite;
    float _fillAmount = 1.0f;
    FillMethod _fillMethod = FillMethod::Horizontal;
};

}  // namespace platform
