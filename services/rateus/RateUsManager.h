#pragma once
// Counts won levels and, every `numberOfSessionsToShow` wins, shows the rate-us popup, until the
// player rates high: then the store page opens and the popup never shows again. Removes itself
// before its first frame when the build settings switch the flow off.

#include "flow/base/Singleton.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Object.h"
#include "services/rateus/RateUsPopUp.h"

namespace Quillmoor::Scripts::RateUsPopUp {

class RateUsManager : public Singleton<RateUsManager> {
public:
    /// Wins between two showings.
    int numberOfSessionsToShow = 3;
    /// The popup to copy (a template whose root carries a RateUsPopUp).
    platform::TemplateRef rateUsPopUpPrefab;
    /// The popup on screen; empty once it is gone.
    platform::Ref<RateUsPopUp> currentPopUp;

    /// RateUsHandler::NeverShowPopup().
    static bool NeverShowPopup();

    /// Counts a won level: with a manager in the scene, NumberOfSessions + 1, and once it reaches
    /// numberOfSessionsToShow, back to 0 and Display(). Without a manager nothing is counted.
    static void IncreaseNumberOfSessions();

    /// Unless NeverShowPopup: copies the popup under this object and scales its content from 0 to
    /// 1 over 0.25 s.
    void Display();
    /// NeverShowPopup = true, and the popup (if any) shrinks away and goes.
    void GameIsRated();
    /// Opens "market://details?id=" + the application identifier.
    void OpenUrl();

    static void Describe(platform::TypeBuilder<RateUsManager>& t) {
        t.Field("numberOfSessionsToShow", &RateUsManager::numberOfSessionsToShow)
            .Field("rateUsPopUpPrefab", &RateUsManager::rateUsPopUpPrefab);
    }

protected:
    /// Destroys the manager's object when MyBuildSettings::RateUs() is off.
    void OnStart() override;

private:
    /// Closed, or rated low: the popup shrinks away and goes; it comes back after more wins.
    void PopUpDismissed();
    void RatedHigh();
    /// Scales the content of the popup on screen to 0 over 0.25 s, then destroys the popup.
    void HideCurrentPopUp();
};

}  // namespace Quillmoor::Scripts::RateUsPopUp
