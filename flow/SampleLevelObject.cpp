/*
 * Turns a pointer press on the object into its OnClick event, dropping the pointer data.
 */
#include "flow/SampleLevelObject.h"

#include "platform/ComponentRegistry.h"

CANDY_COMPONENT(SampleLevelObject)

void SampleLevelObject::OnPointerDown(const platform::PointerEventData&) { OnClick.Raise(); }
