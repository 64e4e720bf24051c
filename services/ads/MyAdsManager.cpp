/*
 * Decides whether an ad may show, asks the network through the replaceable actions, and reports
 * each stage to analytics. A request that passes the checks stores its callback and place name;
 * the closing notification later runs that callback and restarts the pacing timer. Interstitial
 * and rewarded ads share _isShowingAds, so while one is showing a request for either is refused.
 * The static close steps also work without a manager, but only an instance can run the timer.
 */
#include "services/ads/MyAdsManager.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "services/analytics/TrueFalse.h"
#include "services/publishers/MyPalvero.h"

#include <fmt/format.h>

#include <utility>

CANDY_ENUM_NAMES(Enums::AdsResult, {"None", Enums::AdsResult::None}, {"Success", Enums::AdsResult::Success},
                 {"NotAvailable", Enums::AdsResult::NotAvailable}, {"Start", Enums::AdsResult::Start},
                 {"Fail", Enums::AdsResult::Fail}, {"Watched", Enums::AdsResult::Watched},
                 {"Canceled", Enums::AdsResult::Canceled}, {"Clicked", Enums::AdsResult::Clicked})

namespace Quillmoor::Scripts::MyAds {

using MyAnalytics::MyAnalyticsManager;
using Publishers::MyPalvero;

void MyAdsManager::ResetState() {
    _instance.Reset();
    _isInterstitialLoaded = false;
    _isRewardedLoaded = false;
    _isShowingAds = false;
    _interstitialTimerOver = false;
    _gotReward = false;
    _rewardedClicked = false;
    _interstitialPlaceName.clear();
    _rewardedPlaceName.clear();
    _interstitialClosed = nullptr;
    _rewardedClosed = nullptr;
    // Do-nothing functions rather than empty ones: the actions are called without a check, and
    // calling an empty std::function throws.
    BannerShowAction = [] {};
    BannerHideAction = [] {};
    InterstitialShowAction = [](const std::string&) {};
    RewardedShowAction = [](const std::string&) {};
    OnRewardedLoaded.Reset();
}

bool MyAdsManager::HasConnection() {
    return platform::Device::Current().InternetReachability() != platform::NetworkReachability::NotReachable;
}

void MyAdsManager::OnCreate() {
    // A destroyed manager reads as none, so the manager of a reloaded scene takes over.
    if (!_instance) _instance = this;
}

void MyAdsManager::OnStart() { RestartTimer(interstitialFirstTimer); }

void MyAdsManager::RestartTimer(float delay) {
    // Drops the wait in progress so that one timer runs at a time. If a rewarded ad closes 50
    // seconds into the 60-second first wait, the old timer would otherwise allow an interstitial
    // 10 seconds later instead of the 30 set for after a reward.
    StopAllRoutines();
    StartRoutine(InterstitialTimer(delay));
}

platform::Routine MyAdsManager::InterstitialTimer(float delay) {
    co_await platform::WaitForSeconds(delay);
    // Set before the automatic request, which would be refused without it. If nothing is loaded,
    // the flag stays true and a later request can use it.
    _interstitialTimerOver = true;
    if (interstitialAutoShow) InterstitialShow(nullptr, "default");
}

void MyAdsManager::InterstitialShow(std::function<void()> interstitialClosed, const std::string& placeName) {
    platform::Log::Info(fmt::format("[MyAds] InterstitialShow isShowingAds - {} interstitialTimerOver - {}",
                                    TrueFalse(_isShowingAds), TrueFalse(_interstitialTimerOver)));
    if (!_isShowingAds && _isInterstitialLoaded && _interstitialTimerOver) {
        if (interstitialClosed) _interstitialClosed = std::move(interstitialClosed);
        // The state is settled before the action runs, because an adapter may report back from
        // inside that call and its changes must not be overwritten.
        _isShowingAds = true;
        _isInterstitialLoaded = false;
        _interstitialTimerOver = false;
        _interstitialPlaceName = placeName;
        InterstitialShowAction(placeName);
        MyAnalyticsManager::InterstitialShow(placeName);
        return;
    }
    // A refused request still runs the callback, so a caller waiting for the ad to close can go
    // on.
    if (interstitialClosed) interstitialClosed();
}

void MyAdsManager::InterstitialLoaded() {
    platform::Log::Info("[MyAds] InterstitialLoaded");
    _isInterstitialLoaded = true;
}

void MyAdsManager::InterstitialShowFeedback(bool result, const std::string& mediatorName) {
    platform::Log::Info(fmt::format("[{}] InterstitialShowFeedback - isReady {}", mediatorName, TrueFalse(result)));
    if (result) {
        MyAnalyticsManager::AdsEvent("video_ads_available", "interstitial", _interstitialPlaceName, "success",
                                     HasConnection());
        MyAnalyticsManager::AdsEvent("video_ads_started", "interstitial", _interstitialPlaceName, "start",
                                     HasConnection());
        MyAnalyticsManager::AdsEvent("video_ads_watch", "interstitial", _interstitialPlaceName, "watched",
                                     HasConnection());
        return;
    }
    // A show that could not happen is closed like a finished one: the callback runs, the showing
    // flag drops and the loop timer starts.
    if (MyAdsManager* manager = Instance())
        manager->InterstitialClosed(Enums::AdsResult::NotAvailable);
    else
        CloseInterstitial();  // no manager to restart the timer on
    MyAnalyticsManager::AdsEvent("video_ads_available", "interstitial", _interstitialPlaceName, "not_available",
                                 HasConnection());
}

void MyAdsManager::CloseInterstitial() {
    platform::Log::Info("[MyAds] InterstitialClosed");
    MyAnalyticsManager::InterstitialClosed(_interstitialPlaceName);
    // Cleared before the callback, so the callback can start a rewarded ad. An interstitial asked
    // for there is refused, because the timer flag is false until the next wait ends.
    _isShowingAds = false;
    _interstitialTimerOver = false;
    // Taken out first, so a callback that asks for another ad keeps what it stores.
    if (auto callback = std::exchange(_interstitialClosed, nullptr)) callback();
}

void MyAdsManager::InterstitialClosed(Enums::AdsResult) {
    CloseInterstitial();
    // Restarted after the callback has run, so the wait counts from the end of the close steps.
    RestartTimer(interstitialLoopTimer);
}

void MyAdsManager::FailedToShow(const std::string& errorCode) {
    _isShowingAds = false;
    platform::Log::Info("[MyAds] " + errorCode);
}

void MyAdsManager::RewardedLoaded(bool loaded) {
    platform::Log::Info(fmt::format("[MyAds] RewardedLoaded() - {}", TrueFalse(loaded)));
    _isRewardedLoaded = loaded;
    OnRewardedLoaded.Raise(loaded);
}

platform::Connection MyAdsManager::RewardedEnable(std::function<void(bool)> rewardedAvailable) {
    // Subscribed before the raise, so the new listener hears the current value too. Earlier
    // listeners may be told a value they already know and must cope with the repeat.
    platform::Connection connection = OnRewardedLoaded.Subscribe(std::move(rewardedAvailable));
    OnRewardedLoaded.Raise(_isRewardedLoaded);
    return connection;
}

void MyAdsManager::RewardedDisable(platform::Connection& rewardedAvailable) {
    OnRewardedLoaded.Unsubscribe(rewardedAvailable);
}

void MyAdsManager::RewardedShow(std::function<void(bool)> rewardedClosed, const std::string& placeName) {
    platform::Log::Info(fmt::format("[MyAds] RewardedShow isShowingAds = {} _isRewardedLoaded = {}",
                                    TrueFalse(_isShowingAds), TrueFalse(_isRewardedLoaded)));
    // The interstitial timer plays no part here: a rewarded ad may show before it has run out.
    if (!_isShowingAds && _isRewardedLoaded) {
        if (rewardedClosed) _rewardedClosed = std::move(rewardedClosed);
        platform::Log::Info("[MyAds] RewardedShowAction(placeName = " + placeName + ")");
        // Set before listeners are told below, so one that asks for a rewarded ad in response is
        // refused.
        _isShowingAds = true;
        _interstitialTimerOver = false;
        // Goes through the notification instead of only clearing the flag, so listeners learn that
        // the ad is used up.
        RewardedLoaded(false);
        _rewardedPlaceName = placeName;
        RewardedShowAction(_rewardedPlaceName);
        MyAnalyticsManager::RewardedShow(_rewardedPlaceName);
        return;
    }
    if (rewardedClosed) rewardedClosed(false);
}

void MyAdsManager::RewardedShowFeedback(bool available, const std::string& mediatorName) {
    platform::Log::Info(fmt::format("[{}] RewardedShowFeedback - isReady {}", mediatorName, TrueFalse(available)));
    if (available) {
        MyAnalyticsManager::AdsEvent("video_ads_available", "rewarded", _rewardedPlaceName, "success", HasConnection());
        MyAnalyticsManager::AdsEvent("video_ads_started", "rewarded", _rewardedPlaceName, "start", HasConnection());
        return;
    }
    if (MyAdsManager* manager = Instance())
        manager->RewardedClosed(false);
    else
        CloseRewarded(false);  // no manager to restart the timer on
    MyAnalyticsManager::AdsEvent("video_ads_available", "rewarded", _rewardedPlaceName, "not_available",
                                 HasConnection());
}

// Has to arrive before the close, which reads the flag for both the analytics result and the
// callback, and then clears it.
void MyAdsManager::RewardedReward() { _gotReward = true; }

void MyAdsManager::RewardedClicked() { _rewardedClicked = true; }

void MyAdsManager::CloseRewarded(bool available) {
    platform::Log::Info("[MyAds] RewardedClosed");
    if (available) {
        // A reward outranks a click: reward and click together give "watched", a click alone
        // "clicked", and neither "canceled".
        const char* result = _gotReward ? "watched" : _rewardedClicked ? "clicked" : "canceled";
        MyAnalyticsManager::AdsEvent("video_ads_watch", "rewarded", _rewardedPlaceName, result, HasConnection());
    }
    MyAnalyticsManager::RewardedClosed(_rewardedPlaceName, _gotReward);
    _isShowingAds = false;
    // A timer already running when the ad opened may have ended during it. Clearing the flag again
    // keeps an interstitial from following straight after.
    _interstitialTimerOver = false;
    if (auto callback = std::exchange(_rewardedClosed, nullptr)) callback(_gotReward);
    // Cleared only after analytics and the callback have used them, so the next ad starts without
    // this one's reward or click.
    _gotReward = false;
    _rewardedClicked = false;
}

void MyAdsManager::RewardedClosed(bool available) {
    CloseRewarded(available);
    // Uses its own delay, 30 seconds by default against 40 after an interstitial.
    RestartTimer(interstitialAfterRewardTimer);
}

// MyPalvero is told even when the action is still the do-nothing one, so its banner calls follow
// the game's requests rather than what the network shows.
void MyAdsManager::BannerShow() {
    BannerShowAction();
    MyPalvero::BannerStarted();
}

void MyAdsManager::BannerHide() {
    BannerHideAction();
    MyPalvero::BannerCompleted();
}

}  // namespace Quillmoor::Scripts::MyAds

CANDY_COMPONENT(Quillmoor::Scripts::MyAds::MyAdsManager)
