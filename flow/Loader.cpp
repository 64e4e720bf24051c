/*
 * Boots in two steps: OnCreate sets up the publisher SDK, then OnStart loads scene 1.
 */
#include "flow/Loader.h"

#include "platform/ComponentRegistry.h"
#include "platform/PublisherSdk.h"
#include "platform/SceneManager.h"

CANDY_COMPONENT(Loader)

void Loader::OnCreate() { platform::PublisherSdk::Initialize(); }

void Loader::OnStart() { platform::SceneManager::Current().LoadScene(1); }
