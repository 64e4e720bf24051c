#pragma once
// A small clickable sample: a pointer press on its collider raises OnClick.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class SampleLevelObject : public platform::Component {
public:
    platform::Event<> OnClick;

protected:
    void OnPointerDown(const platform::PointerEventData& event) override;
};
