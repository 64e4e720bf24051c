/*
 * Hands its object to the world on creation, so that loading another scene does not destroy it.
 */
#include "flow/base/PersistentSceneObject.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

void PersistentSceneObject::OnCreate() { GetObject().GetWorld().DontDestroyOnLoad(GetObject()); }

CANDY_COMPONENT(PersistentSceneObject)
