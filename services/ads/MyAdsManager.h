#pragma once
// The game's ads facade: interstitial, rewarded and banner placements, paced by three timers.
// An ad-network adapter drives it from both sides: it replaces the four public actions through
// which the facade asks for a show, and reports loading, feedback, rewards, clicks, failures
// and closing through the notifications. With no adapter the actions do nothing and nothing is
// ever loaded, so every request completes at once.
//
// All bookkeeping is static; the component on the scene object runs the pacing timer.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "services/analytics/MyAnalyticsEvent.h"

#include <functional>
#include <string>

namespace Quillmoor::Scripts::MyAds {

class MyAdsManager : public platform::Component {
public:
    /// Asks the ad network to show the banner.
    static inline std::function<void()> BannerShowAction = [] {};
    /// Asks the ad network to hide the banner.
    static inline std::function<void()> BannerHideAction = [] {};
    /// Asks the ad network to show an interstitial at the placement.
    static inline std::function<void(const std::string&)> InterstitialShowAction = [](const std::string&) {};
    /// Asks the ad network to show a rewarded ad at the placement.
    static inline std::function<void(const std::string&)> RewardedShowAction = [](const std::string&) {};

    /// The manager whose routine runs the timers: the first one created, or, once that one is
    /// destroyed, the next one created. nullptr when there is none.
    static MyAdsManager* Instance() { return _instance.Get(); }

    // For the game ------------------------------------------------------------------------
    /// Shows an interstitial if one is loaded, none is showing and the timer has run out;
    /// `interstitialClosed` (may be empty) then runs when it closes, otherwise at once.
    static void InterstitialShow(std::function<void()> interstitialClosed, const std::string& placeName);
    /// Shows a rewarded ad if one is ready and none is showing; `rewardedClosed` (may be empty)
    /// gets whether the reward was granted when it closes, otherwise false at once.
    static void RewardedShow(std::function<void(bool)> rewardedClosed, const std::string& placeName);
    /// Subscribes `rewardedAvailable` to the availability of rewarded ads, then tells every
    /// listener the current availability. The connection names the subscription.
    static platform::Connection RewardedEnable(std::function<void(bool)> rewardedAvailable);
    static void RewardedDisable(platform::Connection& rewardedAvailable);
    static void BannerShow();
    static void BannerHide();

    // For the ad-network adapter ----------------------------------------------------------
    static void InterstitialLoaded();
    static void InterstitialShowFeedback(bool result, const std::string& mediatorName);
    /// `result` is ignored.
    void InterstitialClosed(Enums::AdsResult result);
    void FailedToShow(const std::string& errorCode);
    static void RewardedLoaded(bool loaded);
    static void RewardedShowFeedback(bool available, const std::string& mediatorName);
    static void RewardedReward();
    static void RewardedClicked();
    /// `available`: the ad was actually shown.
    void RewardedClosed(bool available);

    /// Puts every static back to its first value (no instance, nothing loaded or showing, no
    /// callbacks, do-nothing actions, only the do-nothing listener). For tests.
    static void ResetState();

    static void Describe(platform::TypeBuilder<MyAdsManager>& t) {
        t.Field("enableAds", &MyAdsManager::enableAds)
            .Field("interstitialFirstTimer", &MyAdsManager::interstitialFirstTimer)
            .Field("interstitialLoopTimer", &MyAdsManager::interstitialLoopTimer)
            .Field("interstitialAfterRewardTimer", &MyAdsManager::interstitialAfterRewardTimer)
            .Field("interstitialAutoShow", &MyAdsManager::interstitialAutoShow);
    }

    /// Meant for the ad-network adapter; the facade never reads it.
    bool enableAds = true;
    /// Seconds after start before the first interstitial may show.
    float interstitialFirstTimer = 60.0f;
    /// Seconds after an interstitial closes before the next may show.
    float interstitialLoopTimer = 40.0f;
    /// Seconds after a rewarded ad closes before the next interstitial may show.
    float interstitialAfterRewardTimer = 30.0f;
    /// Each time a timer runs out, request an interstitial at "default".
    bool interstitialAutoShow = false;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    platform::Routine InterstitialTimer(float delay);
    void RestartTimer(float delay);
    /// The close steps that need no routine; the instance versions add the timer restart.
    static void CloseInterstitial();
    static void CloseRewarded(bool available);
    static bool HasConnection();

    static inline platform::Ref<MyAdsManager> _instance;
    static inline bool _isInterstitialLoaded = false;
    static inline bool _isRewardedLoaded = false;
    static inline bool _isShowingAds = false;
    static inline bool _interstitialTimerOver = false;
    static inline bool _gotReward = false;
    static inline bool _rewardedClicked = false;
    static inline std::string _interstitialPlaceName;
    static inline std::string _rewardedPlaceName;
    static inline std::function<void()> _interstitialClosed;
    static inline std::function<void(bool)> _rewardedClosed;
    static inline MyAnalytics::MyAnalyticsEvent<bool> OnRewardedLoaded;
};

}  // namespace Quillmoor::Scripts::MyAds
