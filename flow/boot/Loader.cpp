/*
 * Sets up the publisher SDK in OnCreate and leaves the scene change to OnStart, so the SDK call
 * comes first.
 */
#include "flow/boot/Loader.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/SceneManager.h"
#include "platform/device/PublisherSdk.h"

CANDY_COMPONENT(Loader)

void Loader::OnCreate() { platform::PublisherSdk::Initialize(); }

void Loader::OnStart() { platform::SceneManager::Current().LoadScene(1); }
