// The shipped scenes end to end: boot, the game scene, the level start, and the screen flow of
// restarts, wins and failures, with the ads facade driven by the test where it matters.

#include "economy/MoneyHandler.h"
#include "flow/base/Enums.h"
#include "flow/base/Statistics.h"
#include "flow/boot/Loader.h"
#include "flow/boot/MainController.h"
#include "flow/levels/LevelManagerController.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/device/PublisherSdk.h"
#include "services/ads/MyAdsManager.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "services/publishers/MySevrel.h"
#include "services/rateus/RateUsHandler.h"
#include "ui/screens/GameWindow.h"
#include "ui/screens/LosingWindow.h"
#include "ui/screens/SceneUI.h"
#include "ui/screens/VictoryWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game_flow_test {

using Quillmoor::Scripts::MyAds::MyAdsManager;
using Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager;
using Quillmoor::Scripts::Publishers::MySevrel;
using Quillmoor::Scripts::RateUsPopUp::RateUsHandler;

// Twenty frames make one second, the unit behind most frame counts below.
constexpr float kDt = 0.05f;

// Gives each test its own store, recorders and world, and opens the shipped assets without loading
// a scene. A test can therefore change stored values or hook up ads before it calls Boot().
class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
        platform::Haptics::SetCurrent(&haptics);
        // Keeps only the event names, in the order they were sent; the second argument is dropped.
        MySevrel::SetSink([this](const std::string& name, const auto*) { sent.push_back(name); });
        // Taken before Open() is given the shipped assets directory, so that TearDown can put the
        // earlier root back.
        previousRoot = platform::Assets::Root();
        scenes = &platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR);
    }
    // Runs while the members still exist, so the current pointers are cleared before the objects
    // behind them go.
    void TearDown() override {
        scenes = nullptr;
        platform::Assets::SetRoot(previousRoot);
        platform::Haptics::SetCurrent(nullptr);
        platform::Device::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    // Null while no scene with a level controller is loaded, so a test can assert on it instead of
    // crashing.
    LevelManagerBase* Manager() const {
        auto* controller = world.FindObjectOfType<LevelManagerController>();
        return controller ? controller->Current() : nullptr;
    }
    Level* CurrentLevel() const { return Manager() ? Manager()->CurrentLevel() : nullptr; }
    // Dereferences the search result unchecked, so the game scene must be loaded before this is
    // called.
    SceneUI& UI() const { return *world.FindObjectOfType<SceneUI>(); }
    // Boots from build index 0 and plays a second, so the game window has faded in.
    void Boot() {
        scenes->LoadScene(0);
        Frames(20);
        ASSERT_NE(CurrentLevel(), nullptr);
        ASSERT_TRUE(CurrentLevel()->LevelStarted());
    }
    // Counts over the whole test, the start made by Boot() included.
    int LevelStarts() const { return log.CountContaining("Analytics - LevelStart: "); }

    // Members are destroyed from the bottom up, so the world goes before the log, recorders and
    // store declared above it.
    platform::Prefs prefs;
    platform::RecordingDevice device;
    platform::RecordingHaptics haptics;
    platform::CaptureLog log;
    std::vector<std::string> sent;  // what MySevrel sent; outlives the world, which may send as it goes
    platform::World world;
    platform::SceneManager* scenes = nullptr;
    std::filesystem::path previousRoot;
};

TEST_F(GameFlow, BootHandsOverToTheGameSceneWhichStartsTheStoredLevel) {
    Boot();
    EXPECT_EQ(platform::PublisherSdk::InitializeCalls(), 1);
    EXPECT_EQ(world.FindObjectOfType<Loader>(), nullptr) << "the boot scene is gone";
    EXPECT_EQ(device.TargetFrameRate(), 60);
    EXPECT_EQ(CurrentLevel()->GetObject().Name(), "Level1");
    // currentLevel is the player's level, counted from 1, while levelName is the stored index,
    // counted from 0.
    EXPECT_EQ(log.Count("Analytics - LevelStart: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 levelLoop: 1 "
                        "levelDiff: easy levelRandom: False"),
              1);
    EXPECT_TRUE(UI().GameWindow()->IsShown());
    EXPECT_FALSE(UI().VictoryWindow()->IsShown());
    EXPECT_FALSE(UI().LosingWindow()->IsShown());
    // The store starts empty, so this counts as a first session and both events are sent, in this
    // order.
    EXPECT_EQ(sent, (std::vector<std::string>{"session_first", "session_start"}));
}

TEST_F(GameFlow, TheStoredIndexPicksTheLevel) {
    // Has to precede Boot(), which loads the level for the stored index. Indices count from 0, so
    // 2 gives "Level3".
    Statistics::SetCurrentLevelIndex(2);
    Boot();
    EXPECT_EQ(CurrentLevel()->GetObject().Name(), "Level3");
    // The space after the 2 keeps a longer number such as 20 from matching.
    EXPECT_EQ(log.CountContaining("levelName: 2 "), 1);
}

TEST_F(GameFlow, ARestartBeforeTheLevelStartedIsIgnored) {
    Boot();
    // Loads a new level directly; until a frame runs it has not started, which is the moment the
    // click must hit.
    Manager()->LoadLevel();
    ASSERT_FALSE(CurrentLevel()->LevelStarted());
    UI().GameWindow()->RestartButton()->ClickButton();
    EXPECT_FALSE(log.Contains("[MyAds] InterstitialShow"));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_restart"), 0);
    // Lets the new level start, giving two starts: the one from Boot() and this one. A restart
    // that got through would have sent "level_restart".
    Frames(2);
    EXPECT_EQ(LevelStarts(), 2) << "only the load asked for above";
}

TEST_F(GameFlow, ARestartWithNoAdNetworkSavesTheMoneyAndReloadsTheLevelAtOnce) {
    Boot();
    // Changes the balance before the restart; the store check below shows that the restart saves
    // it.
    MoneyHandler::AddMoney(5);
    Level* before = CurrentLevel();
    UI().GameWindow()->RestartButton()->ClickButton();
    EXPECT_EQ(log.Count("[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False"), 1);
    // No frame has run since the click, so the new level can only come from the call itself. The
    // old pointer is compared, not dereferenced.
    EXPECT_NE(CurrentLevel(), before) << "the interstitial completed inside the call";
    EXPECT_EQ(prefs.GetInt("DataValue MoneyDataKey"), 5);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_restart"), 1);
    Frames(2);
    // The index stays at 0 while the count of levels played rises from 1 to 2.
    EXPECT_EQ(log.CountContaining("levelName: 0 totalLevelsPlayed: 2 "), 1);
    EXPECT_EQ(CurrentLevel()->GetObject().Name(), "Level1");
    EXPECT_TRUE(UI().GameWindow()->IsShown()) << "the game window is not touched by a restart";
}

TEST_F(GameFlow, ARestartWithAnInterstitialReadyReloadsOnlyWhenTheAdCloses) {
    std::vector<std::string> shows;
    // Plays the part of an ad network: it records the place and leaves the ad open, so the test
    // decides when it closes.
    MyAdsManager::InterstitialShowAction = [&](const std::string& place) { shows.push_back(place); };
    Boot();
    MyAdsManager::InterstitialLoaded();
    // At 0.05 s a frame, 61 s is about 1220 frames. Before the timer runs out the restart would
    // not wait for an ad, as in the test above.
    Frames(static_cast<int>(61.0f / kDt));  // past the first pacing timer
    Level* before = CurrentLevel();
    UI().GameWindow()->RestartButton()->ClickButton();
    EXPECT_EQ(shows, (std::vector<std::string>{"Restart"}));
    // Half a second with the ad still open: the level must be neither replaced nor started again.
    Frames(10);
    EXPECT_EQ(CurrentLevel(), before);
    EXPECT_EQ(LevelStarts(), 1);
    // Closing the ad is what lets the pending restart go on; the two frames after it let the new
    // level start.
    MyAdsManager::Instance()->InterstitialClosed(Enums::AdsResult::Watched);
    Frames(2);
    EXPECT_NE(CurrentLevel(), before);
    EXPECT_EQ(log.CountContaining("totalLevelsPlayed: 2 "), 1);
    // The action is static and the lambda above refers to the local list, so it is replaced before
    // that list goes out of scope.
    MyAdsManager::InterstitialShowAction = [](const std::string&) {};
}

TEST_F(GameFlow, AWinShowsTheVictoryScreenAndContinueLoadsTheNextLevel) {
    Boot();
    Frames(30);  // the level has run 2.4 s
    // Raises the event directly, so the screen flow is tested without playing the level to its
    // end.
    CurrentLevel()->OnLevelCompleted.Raise();
    Frames(20);
    EXPECT_FALSE(UI().GameWindow()->IsShown());
    EXPECT_TRUE(UI().VictoryWindow()->IsShown());
    // Both counters advance at the win, before Continue is pressed: the index from 0 to 1 and the
    // player's level from 1 to 2.
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 1);
    EXPECT_EQ(Statistics::PlayerLevel(), 2);
    EXPECT_EQ(RateUsHandler::NumberOfSessions(), 1);
    // Searches the whole recording, since other haptics may have been played since the start.
    EXPECT_TRUE(std::any_of(haptics.All().begin(), haptics.All().end(),
                            [](const auto& p) { return p.preset == platform::HapticPreset::Selection; }));
    // The 2.4 s played are reported as 2 whole seconds.
    EXPECT_TRUE(
        log.Contains("Analytics - LevelWin: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 score: 0 time: 2"));
    UI().VictoryWindow()->ContinueButton()->ClickButton();
    // Checked before any frame runs, so it sees the state the click itself left behind.
    EXPECT_TRUE(UI().VictoryWindow()->IsShown()) << "the victory window stays until the next level has loaded";
    Frames(20);
    EXPECT_EQ(CurrentLevel()->GetObject().Name(), "Level2");
    EXPECT_TRUE(log.Contains("currentLevel: 2 levelName: 1 totalLevelsPlayed: 2 "));
    EXPECT_FALSE(UI().VictoryWindow()->IsShown());
    EXPECT_TRUE(UI().GameWindow()->IsShown());
}

TEST_F(GameFlow, AFailureShowsTheLosingScreenWithoutCountingTowardRateUs) {
    Boot();
    Frames(30);
    // Drops what was recorded so far, so the first entry afterwards belongs to the failure.
    haptics.Clear();
    CurrentLevel()->OnLevelLosing.Raise();
    Frames(20);
    EXPECT_FALSE(UI().GameWindow()->IsShown());
    EXPECT_TRUE(UI().LosingWindow()->IsShown());
    EXPECT_EQ(RateUsHandler::NumberOfSessions(), 0);
    // front() on an empty list is undefined, so the test has to stop here if nothing was played.
    ASSERT_FALSE(haptics.All().empty());
    EXPECT_EQ(haptics.All().front().preset, platform::HapticPreset::Selection);
    EXPECT_TRUE(
        log.Contains("Analytics - LevelFailed: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 levelDiff: easy "
                     "levelLoop: 1 levelRandom: False score: 0 time: 2 progress: 0Result: lose"));
    UI().LosingWindow()->RestartButton()->ClickButton();
    Frames(20);
    EXPECT_FALSE(UI().LosingWindow()->IsShown());
    EXPECT_EQ(CurrentLevel()->GetObject().Name(), "Level1");
    // A failure leaves the index at 0, which is why the restart brings back "Level1".
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
    // One start from Boot() and one from the restart.
    EXPECT_EQ(LevelStarts(), 2);
}

}  // namespace game_flow_test
