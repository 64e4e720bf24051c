/*
 * Counts wins in saved preferences and shows the rate-us popup when the count reaches the limit.
 * IncreaseNumberOfSessions leads to Display, which copies the template, remembers the copy in
 * currentPopUp and listens to its three events. All three end in HideCurrentPopUp; a high rating
 * first opens the store page and saves the flag that stops later showings.
 */
#include "services/rateus/RateUsManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/tween/Tween.h"
#include "services/rateus/RateUsHandler.h"
#include "services/settings/MyBuildSettings.h"

#include <string>

namespace Quillmoor::Scripts::RateUsPopUp {

CANDY_COMPONENT(RateUsManager)

namespace {
constexpr float kScaleDuration = 0.25f;
}

bool RateUsManager::NeverShowPopup() { return RateUsHandler::NeverShowPopup(); }

void RateUsManager::OnStart() {
    if (!Settings::MyBuildSettings::RateUs()) GetObject().GetWorld().Destroy(GetObject());
}

void RateUsManager::IncreaseNumberOfSessions() {
    RateUsManager* manager = Instance();
    if (!manager) return;
    // With a limit of 3 and a saved count of 2, this win makes 3, so the count returns to 0 and
    // the popup is due. The reset comes before Display, so counting starts over even when Display
    // shows nothing.
    const int sessions = RateUsHandler::NumberOfSessions() + 1;
    RateUsHandler::SetNumberOfSessions(sessions);
    if (sessions >= manager->numberOfSessionsToShow) {
        RateUsHandler::SetNumberOfSessions(0);
        manager->Display();
    }
}

void RateUsManager::Display() {
    if (NeverShowPopup()) return;
    platform::SceneObject* copy = rateUsPopUpPrefab.Instantiate(&GetTransform());
    if (!copy) return;  // the template reported why
    RateUsPopUp* popup = copy->GetComponent<RateUsPopUp>();
    if (!popup) {
        platform::Log::Errorf("{}: the rate-us template {} has no RateUsPopUp on its root", GetObject().Path(),
                              rateUsPopUpPrefab.Path());
        // The copy is already in the scene, so it has to be destroyed before giving up.
        copy->GetWorld().Destroy(*copy);
        return;
    }
    // Set before the listeners are added, because their handlers find the popup through this
    // reference.
    currentPopUp = popup;
    // A popup without a content transform appears at once, unanimated.
    if (platform::Transform* content = popup->ContentTransform()) {
        content->SetLocalScale(glm::vec3(0.0f));
        platform::DoScale(*content, 1.0f, kScaleDuration);
    }
    Listen(popup->OnClosed, [this] { PopUpDismissed(); });
    Listen(popup->OnRatedHigh, [this] { RatedHigh(); });
    Listen(popup->OnRatedNotHigh, [this] { PopUpDismissed(); });
}

void RateUsManager::PopUpDismissed() { HideCurrentPopUp(); }

void RateUsManager::RatedHigh() {
    OpenUrl();
    GameIsRated();
}

void RateUsManager::GameIsRated() {
    RateUsHandler::SetNeverShowPopup(true);
    HideCurrentPopUp();
}

void RateUsManager::OpenUrl() {
    platform::Device::Current().OpenURL("market://details?id=" + platform::ApplicationIdentifier());
}

void RateUsManager::HideCurrentPopUp() {
    RateUsPopUp* popup = currentPopUp.Get();
    if (!popup) return;
    // The callback runs after the shrink, when the object may already be gone, so it holds a Ref
    // and checks it before destroying.
    platform::Ref<platform::SceneObject> object = &popup->GetObject();
    const auto destroy = [object] {
        if (platform::SceneObject* o = object.Get()) o->GetWorld().Destroy(*o);
    };
    // Without content there is no tween whose end could trigger the destruction, so it happens
    // immediately.
    if (platform::Transform* content = popup->ContentTransform())
        platform::DoScale(*content, 0.0f, kScaleDuration).OnComplete(destroy);
    else
        destroy();
}

}  // namespace Quillmoor::Scripts::RateUsPopUp
