/*
 * Checks that starting a test restores the static state. One test looks at the wiring: the
 * listener is in the runner's list and was called before the fixture was built. The other walks a
 * table of facades, each with a change and a check for its default: all defaults hold at first,
 * all are changed and seen to be changed, and all hold again after one direct call to OnTestStart.
 */
#include "tests/support/StaticStateReset.h"

#include "economy/MoneyHandler.h"
#include "flow/base/GlobalEvents.h"
#include "flow/base/LaunchOptions.h"
#include "flow/base/Settings.h"
#include "flow/base/Statistics.h"
#include "flow/levels/LevelManagerController.h"
#include "flow/levels/SceneBasedLevelManager.h"
#include "platform/content/AsyncOperation.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/device/PublisherSdk.h"
#include "services/ads/MyAdsManager.h"
#include "services/analytics/LevelLengthTimer.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "services/publishers/MySevrel.h"
#include "services/settings/MyBuildSettings.h"
#include "stations/Area.h"
#include "stations/ResourceTray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace static_state_reset_test {

using platform::Prefs;
using Quillmoor::Scripts::MyAds::MyAdsManager;
using Quillmoor::Scripts::MyAnalytics::LevelLengthTimer;
using Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager;
using Quillmoor::Scripts::Publishers::MySevrel;
using Quillmoor::Scripts::Settings::MyBuildSettings;
using testsupport::StaticStateReset;

// A payload type of its own gives this test its own GlobalEvents channel, separate from those of
// other types.
struct Channel {};

// The test info is null outside a running test, so call this only from a fixture or a test body.
// The "Suite.Name" form has to match what OnTestStart records.
std::string CurrentTest() {
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info.test_suite_name()) + "." + info.name();
}

/// Whether rewarded ads read as available, as a new listener is told.
bool RewardedAvailable() {
    bool available = false;
    // Subscribing reports the present availability at once, so the callback has run before the
    // listener is removed; without a report the answer is false.
    platform::Connection c = MyAdsManager::RewardedEnable([&](bool loaded) { available = loaded; });
    MyAdsManager::RewardedDisable(c);
    return available;
}

/// The store the game falls back to when none is installed has no keys.
bool ProcessStoreEmpty() {
    Prefs* inUse = &Prefs::Current();
    // Looks past a store the test has installed and then puts that one back, so the check can run
    // in the middle of the table without disturbing later entries.
    Prefs::SetCurrent(nullptr);
    const bool empty = Prefs::Current().Entries().empty();
    Prefs::SetCurrent(inUse);
    return empty;
}

// The member initialiser runs while GoogleTest constructs the fixture, after OnTestStart but
// before SetUp and the test body. Without a registered listener the name is empty, so the fixture
// can still be built and the test itself reports the null.
struct StaticStateResetTest : ::testing::Test {
    /// Who the listener saw start last, read before anything of the test ran.
    std::string startedBeforeTheFixture =
        StaticStateReset::Registered() ? StaticStateReset::Registered()->LastStarted() : "";
};

TEST_F(StaticStateResetTest, TheRunnerCallsTheListenerBeforeEachTestsFixture) {
    StaticStateReset* listener = StaticStateReset::Registered();
    ASSERT_NE(listener, nullptr) << "this binary links the listener";
    EXPECT_EQ(startedBeforeTheFixture, CurrentTest());
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // Release returns the listener only if it was in the list, and hands its ownership to the
    // caller. It has to be appended again, or later tests would run without a reset and the object
    // would leak.
    EXPECT_EQ(listeners.Release(listener), listener) << "in the runner's list";
    listeners.Append(listener);
}

TEST_F(StaticStateResetTest, ATestsStartPutsEveryFacadeBackToItsDefault) {
    platform::CaptureLog log;
    platform::World world;
    // These locals get installed as the current store, haptics and device, so the reset further
    // down must run before they go out of scope.
    Prefs store;
    platform::RecordingHaptics haptics;
    platform::RecordingDevice device;
    std::vector<std::string> seen;
    platform::Connection left;  // subscriptions a test would leave behind

    struct Facade {
        const char* name;
        std::function<void()> change;
        std::function<bool()> atDefault;
    };
    // In order: the changes of the later entries go to the store the earlier ones installed.
    const std::vector<Facade> facades = {
        {"the process's store", [] { Prefs::Current().SetInt("StaticStateResetTest", 1); }, ProcessStoreEmpty},
        {"the store in use", [&] { Prefs::SetCurrent(&store); }, [&] { return &Prefs::Current() != &store; }},
        {"Statistics",
         [] {
             // None of these equals its default (1, 0 and false), and the check joins them with
             // "and", so the reset must restore all three.
             Statistics::SetPlayerLevel(4);
             Statistics::SetCurrentLevelIndex(3);
             Statistics::SetAllLevelsCompleted(true);
         },
         [] {
             return Statistics::PlayerLevel() == 1 && Statistics::CurrentLevelIndex() == 0 &&
                    !Statistics::AllLevelsCompleted();
         }},
        {"Settings", [] { Settings::SetVibrationEnabled(false); }, [] { return Settings::VibrationEnabled(); }},
        {"haptics", [&] { platform::Haptics::SetCurrent(&haptics); },
         [&] { return &platform::Haptics::Current() != &haptics; }},
        {"device", [&] { platform::Device::SetCurrent(&device); },
         [&] { return &platform::Device::Current() != &device; }},
        {"the money balance", [] { MoneyHandler::AddMoney(5); }, [] { return MoneyHandler::MoneyData().Value() == 0; }},
        {"the money events",
         [&] {
             // Overwriting `left` drops only the handle, not the subscription: the money events
             // are still expected to have subscribers after later entries reuse it.
             left = MoneyHandler::OnValueAdded.Subscribe([](int) {});
             left = MoneyHandler::OnValueSubtracted.Subscribe([](int) {});
             left = MoneyHandler::OnValueChanged.Subscribe([](int) {});
         },
         [] {
             return !MoneyHandler::OnValueAdded.HasSubscribers() && !MoneyHandler::OnValueSubtracted.HasSubscribers() &&
                    !MoneyHandler::OnValueChanged.HasSubscribers();
         }},
        {"the run options",
         [] {
             LaunchOptions::SetDevPanel(true);
             LaunchOptions::SetSceneLevels(true);
         },
         [] { return !LaunchOptions::DevPanel() && !LaunchOptions::SceneLevels(); }},
        {"the level manager kind",
         [&] { world.CreateObject("Levels").AddComponent<LevelManagerController>(); },  // scene levels, as run
         [] { return LevelManagerController::BaseType() == LevelManagerBaseType::Prefabs; }},
        {"the scene-level progress and load",
         [&] {
             left = SceneBasedLevelManager::OnSceneChangeProgressChanged.Subscribe([](float) {});
             SceneBasedLevelManager::AsyncOperationBasedOnCurrentLevelScene =
                 std::make_shared<platform::AsyncOperation>();
         },
         [] {
             return !SceneBasedLevelManager::OnSceneChangeProgressChanged.HasSubscribers() &&
                    !SceneBasedLevelManager::AsyncOperationBasedOnCurrentLevelScene;
         }},
        {"the global event channels", [&] { left = GlobalEvents<Channel>::Happened.Subscribe([](Channel) {}); },
         [] {
             // Covers both sides of the reset: the registry of channels is empty, and this
             // channel's own subscribers are gone.
             return GlobalEventsMaitenance::RegisteredEventSystems().empty() &&
                    !GlobalEvents<Channel>::Happened.HasSubscribers();
         }},
        {"the build settings' switches",
         [&] {
             platform::SetAssetsDir({});  // the shipped settings: rate-us and policies on
             world.CreateObject("Settings").AddComponent<MyBuildSettings>();
         },
         [] { return !MyBuildSettings::RateUs() && !MyBuildSettings::Policies(); }},
        {"the analytics events",
         [] {
             MyAnalyticsManager::OnLevelStart.Subscribe([] {});
             MyAnalyticsManager::OnLevelFinish.Subscribe([] {});
         },
         [] {
             // The default is one subscriber on each event, not none; the change makes it two, and
             // the reset has to return to exactly one.
             return MyAnalyticsManager::OnLevelStart.SubscriberCount() == 1 &&
                    MyAnalyticsManager::OnLevelFinish.SubscriberCount() == 1;
         }},
        {"the level timer", [] { LevelLengthTimer::Value = 3.0f; }, [] { return LevelLengthTimer::Value == 0.0f; }},
        {"the ad actions",
         [&] {
             MyAdsManager::InterstitialShowAction = [&](const std::string& place) { seen.push_back(place); };
             MyAdsManager::BannerShowAction = [&] { seen.push_back("banner"); };
         },
         [&] {
             // The actions are probed by calling them: the default ones leave `seen` alone, while
             // the changed ones add two entries per probe.
             const auto before = seen.size();
             MyAdsManager::InterstitialShowAction("probe");
             MyAdsManager::BannerShowAction();
             return seen.size() == before;
         }},
        {"rewarded availability", [] { MyAdsManager::RewardedLoaded(true); }, [] { return !RewardedAvailable(); }},
        {"the analytics sink",
         [&] { MySevrel::SetSink([&](const std::string& name, const auto*) { seen.push_back(name); }); },
         [&] {
             // Same probe through the sink: with the recording one installed the event's name
             // lands in `seen`, and after the reset nothing is added.
             const auto before = seen.size();
             MySevrel::SendEvent("probe");
             return seen.size() == before;
         }},
        {"the station events",
         [&] {
             left = Area::OnHeroUpgrade.Subscribe([] {});
             left = ResourceTray::UpdateResourceCount.Subscribe([](Enums::ResourceType) {});
         },
         [] { return !Area::OnHeroUpgrade.HasSubscribers() && !ResourceTray::UpdateResourceCount.HasSubscribers(); }},
        {"the publisher SDK's count", [] { platform::PublisherSdk::Initialize(); },
         [] { return platform::PublisherSdk::InitializeCalls() == 0; }},
    };

    for (const Facade& f : facades) EXPECT_TRUE(f.atDefault()) << f.name << " at its default when the test starts";
    for (const Facade& f : facades) f.change();
    // Each change must be visible here, with all of them in force at once; otherwise the final
    // loop could pass without the reset doing anything.
    for (const Facade& f : facades) EXPECT_FALSE(f.atDefault()) << f.name << " changed";

    StaticStateReset* listener = StaticStateReset::Registered();
    ASSERT_NE(listener, nullptr);
    // Called directly, as the runner would at the next test's start; passing this test's own info
    // keeps LastStarted naming the running test.
    listener->OnTestStart(*::testing::UnitTest::GetInstance()->current_test_info());
    for (const Facade& f : facades) EXPECT_TRUE(f.atDefault()) << f.name << " reset";
}

}  // namespace static_state_reset_test
