/*
 * Drives the ads facade from both ends: the tests make the game's requests and also play the ad
 * network, calling the loaded, feedback, reward and close notifications by hand. Time passes in
 * half-second world ticks, so a timer can be checked one frame before it ends and again on the
 * frame where it ends. Results are read from four places: the recorded show actions, the
 * callbacks, the log lines and the events sent to the partner. Requests and most notifications are
 * static, while the timers belong to a manager component and start with its first frame, so a test
 * that depends on them calls Start() first.
 */
#include "services/ads/MyAdsManager.h"

#include "flow/base/Enums.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Prefs.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "tests/services/SevrelRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace my_ads_manager_test {

using platform::CaptureLog;
using platform::Prefs;
using platform::RecordingDevice;
using platform::World;
using Quillmoor::Scripts::MyAds::MyAdsManager;
using Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager;
using Quillmoor::Scripts::Publishers::Props;
using testing_services::SevrelRecorder;
using Lines = std::vector<std::string>;

// Half a second is exact in binary floating point, so sums of frames carry no rounding error and a
// 60 s timer ends on exactly the 120th tick after Start().
constexpr float kAdsFrame = 0.5f;

/// An ad network driven by the test: the four actions record what the facade asks for, and the
/// test calls the notifications itself.
struct MyAdsManagerTest : ::testing::Test {
    // The device and prefs are made current before the manager component is created. The actions
    // are static and capture this fixture, so they are assigned again for each test.
    void SetUp() override {
        Prefs::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
        MyAdsManager::InterstitialShowAction = [this](const std::string& place) {
            interstitials.push_back(place);
            // Runs inside the facade's own show call, after the placement is recorded, which lets
            // a test answer as a network that reports back immediately.
            if (onInterstitialShow) onInterstitialShow();
        };
        MyAdsManager::RewardedShowAction = [this](const std::string& place) { rewardeds.push_back(place); };
        MyAdsManager::BannerShowAction = [this] { ++bannerShows; };
        MyAdsManager::BannerHideAction = [this] { ++bannerHides; };
        ads = world.CreateObject("Services").AddComponent<MyAdsManager>();
    }
    // Runs before the members are destroyed, so the current pointers are cleared while `prefs` and
    // `device` still exist.
    void TearDown() override {
        platform::Device::SetCurrent(nullptr);
        Prefs::SetCurrent(nullptr);
    }
    /// The manager's first frame: its first timer starts.
    void Start() { world.Tick(kAdsFrame); }
    // The tick count is truncated, so pass multiples of half a second: 59.5 gives 119 ticks, and
    // 59.7 would give 119 as well.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kAdsFrame); ++i) world.Tick(kAdsFrame);
    }
    // An empty log gives an empty string, because back() on an empty vector is undefined.
    std::string LastLine() const { return log.Lines().empty() ? "" : log.Lines().back().message; }
    // `from` is a log size taken earlier, so the result holds just the lines written after that
    // moment, in order. After log.Clear() the starting index is 0 again.
    Lines LinesSince(std::size_t from) const {
        Lines out;
        for (std::size_t i = from; i < log.Lines().size(); ++i) out.push_back(log.Lines()[i].message);
        return out;
    }
    /// Asks for an interstitial; true when its callback ran before the call returned.
    bool ShowInterstitial(const std::string& place) {
        // True normally means refused: a refused request runs its callback at once, while an
        // accepted one keeps it until the close. The comparison with the earlier count keeps
        // callbacks from previous requests out of the answer.
        const int before = interstitialCallbacks;
        MyAdsManager::InterstitialShow([this] { ++interstitialCallbacks; }, place);
        return interstitialCallbacks > before;
    }
    /// Shows an interstitial once the loop or after-reward wait `wait` has passed, and checks it
    /// is refused half a second earlier.
    void ExpectInterstitialWindowAfter(float wait) {
        // Loading first leaves the timer as the one thing that can refuse. Call this right after
        // the wait has started, with no ticks in between: for 40 s it ticks 79 times, expects a
        // refusal, then ticks once more and expects a show. The ad is still showing on return, so
        // a caller that goes on must close it.
        MyAdsManager::InterstitialLoaded();
        Seconds(wait - kAdsFrame);
        EXPECT_TRUE(ShowInterstitial("Restart")) << "refused before " << wait << " s";
        const auto shown = interstitials.size();
        Seconds(kAdsFrame);
        EXPECT_FALSE(ShowInterstitial("Restart")) << "shown after " << wait << " s";
        EXPECT_EQ(interstitials.size(), shown + 1);
    }

    // Members are destroyed in reverse order, so the world and its manager go before the recorder,
    // the log, the device and the prefs declared above it.
    Prefs prefs;
    RecordingDevice device;
    CaptureLog log;
    SevrelRecorder sevrel;
    World world;
    // Points into an object held by `world`; a test that destroys that object must assign it again
    // before using it.
    MyAdsManager* ads = nullptr;

    Lines interstitials, rewardeds;
    std::function<void()> onInterstitialShow;
    int bannerShows = 0, bannerHides = 0, interstitialCallbacks = 0;
};

// Nothing is ever reported as loaded here, so requests are refused even after the timer has ended.
// The log line prints the timer state but not the loaded state, which is why the last request is
// refused with interstitialTimerOver True.
TEST_F(MyAdsManagerTest, WithNoAdapterTheCallbackRunsBeforeTheCallReturns) {
    Start();
    EXPECT_TRUE(ShowInterstitial("Next Level"));
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False");
    Seconds(59.5f);
    EXPECT_TRUE(ShowInterstitial("Next Level"));
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False");
    Seconds(0.5f);
    EXPECT_TRUE(ShowInterstitial("Restart"));
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - True");

    // Without a callback a refused request only logs.
    log.Clear();
    MyAdsManager::InterstitialShow(nullptr, "Restart");
    EXPECT_EQ(LinesSince(0), (Lines{"[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - True"}));
    EXPECT_TRUE(interstitials.empty());
    EXPECT_TRUE(sevrel.sent.empty());

    // Starts as true so that the false below can come only from the callback.
    bool reward = true;
    MyAdsManager::RewardedShow([&](bool r) { reward = r; }, "x2");
    EXPECT_FALSE(reward) << "no rewarded ad ready: false at once";
    EXPECT_EQ(LastLine(), "[MyAds] RewardedShow isShowingAds = False _isRewardedLoaded = False");
    EXPECT_TRUE(rewardeds.empty());
}

TEST_F(MyAdsManagerTest, AnInterstitialShowsOnlyOnceLoadedAndTheFirstTimerIsOver) {
    Start();
    MyAdsManager::InterstitialLoaded();
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialLoaded");
    Seconds(59.0f);
    EXPECT_TRUE(ShowInterstitial("Restart")) << "refused at 59 s";
    EXPECT_TRUE(interstitials.empty());

    Seconds(1.0f);
    EXPECT_FALSE(ShowInterstitial("Restart")) << "shown at 60 s: the callback waits for the close";
    EXPECT_EQ(interstitials, (Lines{"Restart"}));
    // The partner hears of the start as soon as the show is accepted, before the network's
    // feedback arrives.
    ASSERT_EQ(sevrel.sent.size(), 1u);
    EXPECT_EQ(sevrel.sent[0].name, "interstitial_started");
    EXPECT_EQ(sevrel.sent[0].props, (Props{{"placement", std::string("Restart")}}));

    // Accepting the first request closed the timer window, hence the False in the log. The refused
    // request runs its own callback and leaves the stored one in place, as the close further down
    // shows.
    EXPECT_TRUE(ShowInterstitial("Next Level")) << "another ad is showing";
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - True interstitialTimerOver - False");
    EXPECT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitialCallbacks, 2) << "the two refused requests";

    auto from = log.Lines().size();
    // Positive feedback only reports: it writes the three analytics lines and leaves the callback
    // waiting. The placement in them is the one remembered from the request, since the feedback
    // does not carry it.
    MyAdsManager::InterstitialShowFeedback(true, "Max");
    EXPECT_EQ(LinesSince(from), (Lines{"[Max] InterstitialShowFeedback - isReady True",
                                       "Ads Event: video_ads_available interstitial Restart True",
                                       "Ads Event: video_ads_started interstitial Restart True",
                                       "Ads Event: video_ads_watch interstitial Restart True"}));
    Seconds(100.0f);
    EXPECT_EQ(interstitialCallbacks, 2) << "still waiting for the close";

    from = log.Lines().size();
    ads->InterstitialClosed(Enums::AdsResult::Watched);
    EXPECT_EQ(interstitialCallbacks, 3) << "the stored callback ran once";
    EXPECT_EQ(LinesSince(from), (Lines{"[MyAds] InterstitialClosed"}));
    EXPECT_EQ(sevrel.sent.back().name, "interstitial_complete");
    EXPECT_EQ(sevrel.sent.back().props, (Props{{"placement", std::string("Restart")}}));

    // The callback is cleared once it has run, so a repeated close cannot resume the game twice.
    ads->InterstitialClosed(Enums::AdsResult::Watched);
    EXPECT_EQ(interstitialCallbacks, 3) << "a second close finds no callback";
}

// The two waits differ, 40 s after an interstitial and 30 s after a rewarded ad, so the frame on
// which the window opens tells which timer was started.
TEST_F(MyAdsManagerTest, ClosingRestartsTheLoopOrTheAfterRewardTimer) {
    Start();
    Seconds(60.0f);
    MyAdsManager::InterstitialLoaded();
    ShowInterstitial("Next Level");
    ads->InterstitialClosed(Enums::AdsResult::Watched);
    {
        SCOPED_TRACE("loop timer");
        ExpectInterstitialWindowAfter(40.0f);
    }
    // Closes the ad left showing by the helper and starts another 40 s loop wait, which the next
    // step lets run out so that the window is open when the rewarded ad is requested.
    ads->InterstitialClosed(Enums::AdsResult::Watched);

    // A rewarded ad closes the window at show time, its close starts the 30 s wait.
    Seconds(40.0f);
    MyAdsManager::RewardedLoaded(true);
    MyAdsManager::RewardedShow(nullptr, "x2");
    EXPECT_EQ(rewardeds, (Lines{"x2"}));
    // With an interstitial loaded, the two refusals that follow come from the show state and the
    // timer: first an ad is showing, then after the close the 30 s wait has just begun.
    MyAdsManager::InterstitialLoaded();
    EXPECT_TRUE(ShowInterstitial("Restart"));
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - True interstitialTimerOver - False");
    ads->RewardedClosed(true);
    EXPECT_TRUE(ShowInterstitial("Restart"));
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False");
    {
        SCOPED_TRACE("after-reward timer");
        ExpectInterstitialWindowAfter(30.0f);
    }
}

// A reward is only noted when the network grants it and is handed over at the close. No seconds
// need to pass, because rewarded ads do not wait for the interstitial timers.
TEST_F(MyAdsManagerTest, RewardedFlowsGiveTheRewardOnlyWhenGranted) {
    struct Case {
        const char* label;
        bool reward, click;
        bool callbackGets;
        const char* partnerEvent;  // nullptr: none
    };
    // Order matters: a reward granted in one flow must not leak into the next.
    const Case cases[] = {
        {"watched to the end", true, false, true, "rewarded_complete"},
        {"closed early", false, false, false, nullptr},
        {"clicked with reward", true, true, true, "rewarded_complete"},
        {"clicked without reward", false, true, false, nullptr},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Showing uses up the ad, as the "RewardedLoaded() - False" line below confirms, so each
        // round has to load one again.
        MyAdsManager::RewardedLoaded(true);
        sevrel.sent.clear();
        auto from = log.Lines().size();
        int calls = 0;
        // Starts as the opposite of the expected value, so a callback that never ran could not
        // pass the check on `got`.
        bool got = !c.callbackGets;
        MyAdsManager::RewardedShow([&](bool r) { ++calls, got = r; }, "x2");
        EXPECT_EQ(LinesSince(from),
                  (Lines{"[MyAds] RewardedShow isShowingAds = False _isRewardedLoaded = True",
                         "[MyAds] RewardedShowAction(placeName = x2)", "[MyAds] RewardedLoaded() - False"}));
        EXPECT_EQ(rewardeds.back(), "x2");
        EXPECT_EQ(sevrel.Names(), (Lines{"rewarded_started"}));

        from = log.Lines().size();
        MyAdsManager::RewardedShowFeedback(true, "Max");
        EXPECT_EQ(LinesSince(from),
                  (Lines{"[Max] RewardedShowFeedback - isReady True", "Ads Event: video_ads_available rewarded x2 True",
                         "Ads Event: video_ads_started rewarded x2 True"}));
        if (c.reward) MyAdsManager::RewardedReward();
        // A click changes nothing in the outcome: both clicked cases end like their unclicked
        // counterparts, with the same log lines and the same partner event or none.
        if (c.click) MyAdsManager::RewardedClicked();
        EXPECT_EQ(calls, 0);

        from = log.Lines().size();
        // Drops "rewarded_started", so what remains afterwards was sent by the close itself.
        sevrel.sent.clear();
        // The argument is true in all four cases, yet the callback gets false in two of them: what
        // decides is whether RewardedReward() came before. The watch line is logged either way,
        // but the partner hears of a completion only with a reward.
        ads->RewardedClosed(true);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.callbackGets);
        EXPECT_EQ(LinesSince(from), (Lines{"[MyAds] RewardedClosed", "Ads Event: video_ads_watch rewarded x2 True"}));
        if (c.partnerEvent) {
            ASSERT_EQ(sevrel.sent.size(), 1u);
            EXPECT_EQ(sevrel.sent[0].name, c.partnerEvent);
            EXPECT_EQ(sevrel.sent[0].props, (Props{{"placement", std::string("x2")}}));
        } else {
            EXPECT_TRUE(sevrel.sent.empty());
        }
    }
}

TEST_F(MyAdsManagerTest, ARewardedRequestWhileAnInterstitialShowsIsRefusedAndKeepsTheAdReady) {
    Start();
    Seconds(60.0f);
    MyAdsManager::InterstitialLoaded();
    MyAdsManager::RewardedLoaded(true);
    ShowInterstitial("Restart");
    int calls = 0;
    bool got = true;
    MyAdsManager::RewardedShow([&](bool r) { ++calls, got = r; }, "x2");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    EXPECT_EQ(LastLine(), "[MyAds] RewardedShow isShowingAds = True _isRewardedLoaded = True");
    EXPECT_TRUE(rewardeds.empty());
    std::vector<bool> told;
    // Subscribing reports the current availability at once, so the first value received shows that
    // the refusal did not use up the loaded ad.
    platform::Connection listener = MyAdsManager::RewardedEnable([&](bool available) { told.push_back(available); });
    EXPECT_EQ(told, std::vector<bool>{true}) << "still ready";
    // The listener writes to a local vector, so it is removed before that vector goes out of
    // scope.
    MyAdsManager::RewardedDisable(listener);
}

TEST_F(MyAdsManagerTest, ListenersHearEveryAvailabilityChange) {
    std::vector<bool> a, b;
    platform::Connection first = MyAdsManager::RewardedEnable([&](bool v) { a.push_back(v); });
    EXPECT_EQ(a, std::vector<bool>{false}) << "nothing loaded";
    // A new subscription makes the facade announce the state to all current listeners, not just
    // the new one, so a listener must accept the same value twice: `a` holds false, false after
    // this line.
    platform::Connection second = MyAdsManager::RewardedEnable([&](bool v) { b.push_back(v); });
    EXPECT_EQ(a, (std::vector<bool>{false, false})) << "every listener is told again";
    EXPECT_EQ(b, std::vector<bool>{false});

    MyAdsManager::RewardedLoaded(true);
    EXPECT_EQ(LastLine(), "[MyAds] RewardedLoaded() - True");
    EXPECT_EQ(a.back(), true);
    EXPECT_EQ(b.back(), true);

    MyAdsManager::RewardedDisable(first);
    // No callback is needed for the show to be accepted. The ad is used up, so `b` goes from true
    // back to false, while `a` stays at three values because it has been disconnected.
    MyAdsManager::RewardedShow(nullptr, "x2");  // listeners hide their offers
    EXPECT_EQ(a, (std::vector<bool>{false, false, true})) << "unsubscribed";
    EXPECT_EQ(b, (std::vector<bool>{false, true, false}));
    MyAdsManager::RewardedDisable(second);
}

TEST_F(MyAdsManagerTest, NegativeFeedbackTurnsIntoAClose) {
    Start();
    Seconds(60.0f);
    MyAdsManager::InterstitialLoaded();
    ShowInterstitial("Restart");
    // The last word of the analytics line follows the connection, not isReady: it is False here,
    // and True for the rewarded ad below, where the carrier connection is back but the feedback is
    // negative too.
    device.SetInternetReachability(platform::NetworkReachability::NotReachable);
    auto from = log.Lines().size();
    MyAdsManager::InterstitialShowFeedback(false, "Max");
    EXPECT_EQ(interstitialCallbacks, 1) << "the game's callback ran";
    // The close comes before the analytics line, so the game's callback has already run when the
    // event is logged. The started and watch events are left out.
    EXPECT_EQ(LinesSince(from), (Lines{"[Max] InterstitialShowFeedback - isReady False", "[MyAds] InterstitialClosed",
                                       "Ads Event: video_ads_available interstitial Restart False"}));
    {
        SCOPED_TRACE("interstitial: loop timer");
        ExpectInterstitialWindowAfter(40.0f);
    }
    // Starts a fresh 40 s loop wait. No time passes before the rewarded refusal, so the window
    // opening after 30 s at the end shows that the after-reward wait replaced this one.
    ads->InterstitialClosed(Enums::AdsResult::None);

    device.SetInternetReachability(platform::NetworkReachability::ViaCarrier);
    MyAdsManager::RewardedLoaded(true);
    int calls = 0;
    bool got = true;
    MyAdsManager::RewardedShow([&](bool r) { ++calls, got = r; }, "x2");
    from = log.Lines().size();
    MyAdsManager::RewardedShowFeedback(false, "Max");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    EXPECT_EQ(LinesSince(from), (Lines{"[Max] RewardedShowFeedback - isReady False", "[MyAds] RewardedClosed",
                                       "Ads Event: video_ads_available rewarded x2 True"}))
        << "no watch event for an ad that was not shown";
    {
        SCOPED_TRACE("rewarded: after-reward timer");
        ExpectInterstitialWindowAfter(30.0f);
    }
}

// A failure differs from negative feedback: it clears the showing flag but neither runs the
// callback nor starts a timer. The game therefore stays waiting until a close arrives.
TEST_F(MyAdsManagerTest, FailedToShowFreesTheShowStateButKeepsTheCallbackWaiting) {
    Start();
    Seconds(60.0f);
    MyAdsManager::InterstitialLoaded();
    ShowInterstitial("Next Level");
    ads->FailedToShow("error 204");
    EXPECT_EQ(LastLine(), "[MyAds] error 204");
    EXPECT_EQ(interstitialCallbacks, 0);

    // This request runs its own callback, bringing the count to 1, and does not overwrite the
    // first one, which is still stored and brings it to 2 at the close.
    EXPECT_TRUE(ShowInterstitial("Restart")) << "not loaded: refused at once";
    EXPECT_EQ(LastLine(), "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False");
    EXPECT_EQ(interstitialCallbacks, 1);

    Seconds(100.0f);
    EXPECT_EQ(interstitialCallbacks, 1) << "no timer was restarted and nothing closed";
    ads->InterstitialClosed(Enums::AdsResult::Fail);
    EXPECT_EQ(interstitialCallbacks, 2) << "the first request's callback ran at the close";
}

TEST_F(MyAdsManagerTest, AutoShowRequestsAnInterstitialAtDefaultWhenTheTimerRunsOut) {
    // Set before the first frame, so it is already in force when the first timer starts.
    ads->interstitialAutoShow = true;
    Start();
    MyAdsManager::InterstitialLoaded();
    Seconds(59.5f);
    EXPECT_TRUE(interstitials.empty());
    Seconds(0.5f);
    EXPECT_EQ(interstitials, (Lines{"default"}));
    EXPECT_EQ(sevrel.sent.back().props, (Props{{"placement", std::string("default")}}));

    // A network that refuses at once, from inside the timer's own request: the close restarts
    // the timer from within the routine that is running.
    onInterstitialShow = [] { MyAdsManager::InterstitialShowFeedback(false, "Max"); };
    ads->InterstitialClosed(Enums::AdsResult::Watched);
    MyAdsManager::InterstitialLoaded();
    Seconds(40.0f);
    EXPECT_EQ(interstitials, (Lines{"default", "default"}));
    EXPECT_EQ(LastLine(), "Ads Event: video_ads_available interstitial default True");
    // From here the network accepts again. The 40 s are counted from the refusal, so the third
    // show comes on the 80th tick after it.
    onInterstitialShow = nullptr;
    MyAdsManager::InterstitialLoaded();
    Seconds(39.5f);
    EXPECT_EQ(interstitials.size(), 2u);
    Seconds(0.5f);
    EXPECT_EQ(interstitials.size(), 3u) << "the restarted loop timer ran out";
}

// The pending callback and the show state are static and outlive the manager; the timers do not. A
// manager created later starts over with its own first timer.
TEST_F(MyAdsManagerTest, ANewManagerTakesOverOnceTheFirstIsGone) {
    Start();
    auto* second = world.CreateObject("Other").AddComponent<MyAdsManager>();
    // A second manager does not replace a living one, so the instance stays null-free until the
    // first is destroyed.
    EXPECT_EQ(MyAdsManager::Instance(), ads) << "the first one stays";

    Seconds(60.0f);
    MyAdsManager::InterstitialLoaded();
    ShowInterstitial("Restart");
    // `ads` is not used after this; the rest of the test goes through the static functions and
    // `third`.
    world.DestroyNow(ads->GetObject());
    world.DestroyNow(second->GetObject());
    EXPECT_EQ(MyAdsManager::Instance(), nullptr);

    // With no manager a negative feedback still closes; only the timer restart is skipped.
    MyAdsManager::InterstitialShowFeedback(false, "Max");
    // The callback was stored while the first manager lived and still runs, so destroying the
    // services in the middle of an ad does not leave the game waiting.
    EXPECT_EQ(interstitialCallbacks, 1);
    EXPECT_EQ(log.Count("[MyAds] InterstitialClosed"), 1);
    MyAdsManager::RewardedLoaded(true);
    bool got = true;
    MyAdsManager::RewardedShow([&](bool r) { got = r; }, "x2");
    MyAdsManager::RewardedShowFeedback(false, "Max");
    EXPECT_FALSE(got);
    EXPECT_EQ(log.Count("[MyAds] RewardedClosed"), 1);

    auto* third = world.CreateObject("Reloaded").AddComponent<MyAdsManager>();
    EXPECT_EQ(MyAdsManager::Instance(), third);
    // The new manager's first frame starts its 60 s wait; the seconds that passed under the first
    // manager do not count.
    world.Tick(kAdsFrame);
    MyAdsManager::InterstitialLoaded();
    Seconds(59.5f);
    EXPECT_TRUE(ShowInterstitial("Restart"));
    Seconds(0.5f);
    EXPECT_FALSE(ShowInterstitial("Restart")) << "the new manager's first timer ran out";
}

// Banners need neither a loaded ad nor a timer, so there is no Start(). Note the spelling of the
// partner events: a banner ends with "banner_completed", an interstitial with
// "interstitial_complete".
TEST_F(MyAdsManagerTest, BannerOperationsRunTheActionsAndReportToThePartner) {
    MyAdsManager::BannerShow();
    EXPECT_EQ(bannerShows, 1);
    EXPECT_EQ(sevrel.Names(), (Lines{"banner_started"}));
    MyAdsManager::BannerHide();
    EXPECT_EQ(bannerHides, 1);
    EXPECT_EQ(sevrel.Names(), (Lines{"banner_started", "banner_completed"}));
}

TEST_F(MyAdsManagerTest, SettingsHaveTheirDefaultsAndFilesMaySetThem) {
    EXPECT_TRUE(ads->enableAds);
    EXPECT_EQ(ads->interstitialFirstTimer, 60.0f);
    EXPECT_EQ(ads->interstitialLoopTimer, 40.0f);
    EXPECT_EQ(ads->interstitialAfterRewardTimer, 30.0f);
    EXPECT_FALSE(ads->interstitialAutoShow);

    // The existing manager has to go first, since a living one keeps its place as the instance and
    // the one from the template would not become current.
    world.DestroyNow(ads->GetObject());
    // Just two fields are given. With a first timer of 5 s and auto show on, the request for
    // "default" comes on the tenth tick after Start(), and nothing is shown after nine.
    auto tpl = platform::Template::Parse(R"({"name": "Services", "components": [{"type": "MyAdsManager",
        "fields": {"interstitialFirstTimer": 5, "interstitialAutoShow": true}}]})",
                                         "ads.json");
    ASSERT_NE(tpl, nullptr);
    ads = tpl->Instantiate().GetComponent<MyAdsManager>();
    ASSERT_EQ(MyAdsManager::Instance(), ads);
    Start();
    MyAdsManager::InterstitialLoaded();
    Seconds(4.5f);
    EXPECT_TRUE(interstitials.empty());
    Seconds(0.5f);
    EXPECT_EQ(interstitials, (Lines{"default"}));
}

// Checks the name table by position and pins several enumerators to their numbers, so inserting or
// reordering values in these enums shows up here.
TEST_F(MyAdsManagerTest, AdsResultNamesCanBeWrittenInFiles) {
    const auto& names = platform::EnumNames<Enums::AdsResult>();
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[2].first, "NotAvailable");
    EXPECT_EQ(names[2].second, Enums::AdsResult::NotAvailable);
    EXPECT_EQ(static_cast<int>(Enums::AdsResult::Clicked), 7);
    EXPECT_EQ(static_cast<int>(Enums::ResourceType::SoftCaramel), 6);
    EXPECT_EQ(static_cast<int>(Enums::Axis::Z), 2);
}

}  // namespace my_ads_manager_test
