/*
 * Passes a pointer press on to OnClick listeners, ignoring its data.
 */
#include "flow/levels/SampleLevelObject.h"

#include "platform/content/ComponentRegistry.h"

CANDY_COMPONENT(SampleLevelObject)

void SampleLevelObject::OnPointerDown(const platform::PointerEventData&) { OnClick.Raise(); }
