/*
 * Asks the world, as soon as the component is created, to keep its object across scene loads.
 */
#include "flow/PersistentSceneObject.h"

#include "platform/ComponentRegistry.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

void PersistentSceneObject::OnCreate() { GetObject().GetWorld().DontDestroyOnLoad(GetObject()); }

CANDY_COMPONENT(PersistentSceneObject)
