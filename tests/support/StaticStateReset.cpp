/*
 * Hooks a reset of the game's static state into the test runner. A static initialiser creates the
 * listener and hands it to GoogleTest before any test runs; from then on each test start calls
 * ResetAll and then records the test's name.
 */
#include "tests/support/StaticStateReset.h"

#include "characters/Buyer.h"
#include "economy/MoneyHandler.h"
#include "flow/base/GlobalEvents.h"
#include "flow/base/LaunchOptions.h"
#include "flow/levels/LevelManagerController.h"
#include "flow/levels/SceneBasedLevelManager.h"
#include "platform/device/Device.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/device/PublisherSdk.h"
#include "resources/ResourcesPool.h"
#include "services/ads/MyAdsManager.h"
#include "services/analytics/LevelLengthTimer.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "services/publishers/MySevrel.h"
#include "services/settings/MyBuildSettings.h"
#include "stations/Area.h"
#include "stations/ResourceTray.h"

namespace testsupport {

namespace {
StaticStateReset* g_staticStateReset = nullptr;

// The runner owns its listeners; this one lives until the process ends.
[[maybe_unused]] const bool g_staticStateResetAppended = [] {
    g_staticStateReset = new StaticStateReset;
    ::testing::UnitTest::GetInstance()->listeners().Append(g_staticStateReset);
    // The value only gives the lambda something to initialise, so that it runs during static
    // initialisation.
    return true;
}();
}  // namespace

void StaticStateReset::ResetAll() {
    // Statistics, Settings and the saved values read the store in use.
    platform::Prefs::SetCurrent(nullptr);
    // Empties the process's own store; had a test's store still been installed, that one would be
    // emptied instead and the saved values would carry over.
    platform::Prefs::Current().DeleteAll();
    platform::Haptics::SetCurrent(nullptr);
    platform::Device::SetCurrent(nullptr);

    MoneyHandler::ResetState();
    // Dropping the subscribers also drops their captures, which may refer to locals of a test that
    // has ended.
    MoneyHandler::OnValueAdded.Clear();
    MoneyHandler::OnValueSubtracted.Clear();
    MoneyHandler::OnValueChanged.Clear();

    LaunchOptions::SetDevPanel(false);
    LaunchOptions::SetSceneLevels(false);
    LevelManagerController::ResetState();
    SceneBasedLevelManager::OnSceneChangeProgressChanged.Clear();
    SceneBasedLevelManager::AsyncOperationBasedOnCurrentLevelScene.reset();
    GlobalEventsMaitenance::ResetState();

    Quillmoor::Scripts::Settings::MyBuildSettings::ResetState();
    Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager::ResetState();
    Quillmoor::Scripts::MyAnalytics::LevelLengthTimer::ResetState();
    Quillmoor::Scripts::MyAds::MyAdsManager::ResetState();
    // An empty sink replaces a recording one, which may hold references into the previous test.
    Quillmoor::Scripts::Publishers::MySevrel::SetSink({});
    platform::PublisherSdk::ResetState();
    ResourcesPool::ResetState();
    Area::OnHeroUpgrade.Clear();
    ResourceTray::UpdateResourceCount.Clear();
    Buyer::OnSelfDestroy.Clear();
}

StaticStateReset* StaticStateReset::Registered() { return g_staticStateReset; }

void StaticStateReset::OnTestStart(const ::testing::TestInfo& test) {
    ResetAll();
    _lastStarted = std::string(test.test_suite_name()) + "." + test.name();
}

}  // namespace testsupport
