#pragma once
// A picture on an interface: a sprite by name, tinted by the colour, drawn up to its fill amount
// (a progress bar fills from the left).

#include "platform/canvas/Graphic.h"
#include "platform/content/ComponentRegistry.h"

#include <string>

namespace platform {

class Image : public Graphic {
public:
    /// The sprite's name in the assets; empty draws a plain rectangle of the colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    /// Share of the picture drawn, in [0, 1] (values outside are clamped); 1 by default.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    static void Describe(TypeBuilder<Image>& t) {
        t.Inherit<Graphic>().Field("_sprite", &Image::_sprite).Field("_fillAmount", &Image::_fillAmount);
    }

protected:
    void OnCreate() override;

private:
    std::string _sprite;
    float _fillAmount = 1.0f;
};

}  // namespace platform
