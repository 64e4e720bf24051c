/*
 * Drives the analytics manager through launches, level starts, results and ads, and checks what it
 * stores, logs and sends. Each test reads up to three records of one call: the preference store
 * for counters, the captured log for text lines and the recorder for partner events. The manager
 * is called through static functions and its counters outlive the services object, so a new
 * process is imitated by resetting the static state while the store stays. Level results depend on
 * the preceding start and restart calls, which makes the order of calls part of what is tested.
 * The last test exercises the event class by itself, without a world.
 */
#include "services/analytics/MyAnalyticsManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Prefs.h"
#include "services/analytics/LevelLengthTimer.h"
#include "services/analytics/MyAnalyticsEvent.h"
#include "tests/services/SevrelRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace my_analytics_manager_test {

using platform::CaptureLog;
using platform::Prefs;
using platform::World;
using Quillmoor::Scripts::MyAnalytics::LevelLengthTimer;
using Quillmoor::Scripts::MyAnalytics::MyAnalyticsEvent;
using Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager;
using Quillmoor::Scripts::Publishers::Props;
using testing_services::SevrelRecorder;
using Names = std::vector<std::string>;

// Half a second is exact in binary, so adding up frames gives exact times and the timer's values
// can be compared with ==.
constexpr float kFrame = 0.5f;

struct MyAnalyticsManagerTest : ::testing::Test {
    void SetUp() override { Prefs::SetCurrent(&prefs); }
    void TearDown() override { Prefs::SetCurrent(nullptr); }
    /// A launch: the services object of the game scene, through its first frame.
    platform::SceneObject& Launch() {
        // The object is returned so that a test can destroy it or reach its timer later.
        platform::SceneObject& services = world.CreateObject("Services");
        services.AddComponent<MyAnalyticsManager>();
        services.AddComponent<LevelLengthTimer>();
        world.Tick(kFrame);
        return services;
    }
    /// What a new process would see: memory forgotten, the store kept.
    void NewProcess() {
        // Both classes keep static state, so destroying the services object would not be enough:
        // the next manager would go on with the old counters instead of reading the store.
        MyAnalyticsManager::ResetState();
        LevelLengthTimer::ResetState();
    }
    // Runs whole frames only: 12.5 gives 25 ticks, while a length such as 1.7 would be cut to 3
    // ticks, or 1.5 seconds.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame); ++i) world.Tick(kFrame);
    }
    // With nothing logged this gives an empty text, so a comparison fails normally instead of
    // calling back() on an empty vector.
    std::string LastLine() const { return log.Lines().empty() ? "" : log.Lines().back().message; }

    // Members are destroyed in reverse order, so the world and its components go first, while the
    // store, the log and the recorder still exist. Keep the world last.
    Prefs prefs;
    CaptureLog log;
    SevrelRecorder sevrel;
    World world;
};

// Plays three creations: a first launch, a scene reload in the same process and a launch in a new
// process. Only the first and the third may raise the session counter, so it goes 1, 1, 2.
TEST_F(MyAnalyticsManagerTest, LaunchesAreCountedAndTheFirstOneIsReported) {
    platform::SceneObject& first = Launch();
    EXPECT_EQ(prefs.GetInt("Analytics_SessionCounter"), 1);
    EXPECT_EQ(sevrel.Names(), (Names{"session_first", "session_start"}));
    // The first event must carry no properties at all, which the optional keeps apart from an
    // empty set of properties.
    EXPECT_FALSE(sevrel.sent[0].props.has_value());

    // The scene reloaded in the same process: the counters are neither reloaded nor counted.
    world.DestroyNow(first);
    world.CreateObject("Services again").AddComponent<MyAnalyticsManager>();
    world.Tick(kFrame);
    EXPECT_EQ(prefs.GetInt("Analytics_SessionCounter"), 1);

    // From here the next manager has to read the store again: it finds 1, counts to 2 and
    // therefore sends no first-session event.
    NewProcess();
    // Drops the events of the first process, so that the lists below hold only those of the second
    // launch.
    sevrel.sent.clear();
    Launch();
    EXPECT_EQ(prefs.GetInt("Analytics_SessionCounter"), 2);
    EXPECT_EQ(sevrel.Names(), (Names{"session_start"}));
    world.Tick(kFrame);
    EXPECT_EQ(sevrel.Names(), (Names{"session_start"})) << "launch events are sent once";
}

// Seeds the store before any manager exists, then checks that counting goes on from those values:
// session 6 becomes 7, and as this is not the first session only the start event is sent.
TEST_F(MyAnalyticsManagerTest, CountersAreReadFromTheStoreOnTheFirstCreation) {
    prefs.SetInt("Analytics_SessionCounter", 6);
    prefs.SetInt("Analytics_TotalLevelStartCounter", 10);
    prefs.SetInt("Analytics_LevelIncrementalNumber", 4);
    prefs.SetString("Analytics_LevelPreviousNumber", "3");
    Launch();
    EXPECT_EQ(prefs.GetInt("Analytics_SessionCounter"), 7);
    EXPECT_EQ(sevrel.Names(), (Names{"session_start"}));

    // The name equals the stored previous level, so the level number stays at 4 while the total of
    // starts still goes from 10 to 11.
    MyAnalyticsManager::LevelStart("3", "default", "easy");
    EXPECT_EQ(LastLine(),
              "Analytics - LevelStart: currentLevel: 4 levelName: 3 totalLevelsPlayed: 11 levelLoop: 1 "
              "levelDiff: easy levelRandom: False")
        << "the stored previous level was 3: no new level";
    // A different name raises both counters, the level number to 5 and the total to 12, and
    // becomes the new previous level in the store.
    MyAnalyticsManager::LevelStart("4", "default", "hard");
    EXPECT_EQ(LastLine(),
              "Analytics - LevelStart: currentLevel: 5 levelName: 4 totalLevelsPlayed: 12 levelLoop: 1 "
              "levelDiff: hard levelRandom: False");
    EXPECT_EQ(prefs.GetInt("Analytics_TotalLevelStartCounter"), 12);
    EXPECT_EQ(prefs.GetInt("Analytics_LevelIncrementalNumber"), 5);
    EXPECT_EQ(prefs.GetString("Analytics_LevelPreviousNumber"), "4");
    EXPECT_TRUE(sevrel.Names() == Names{"session_start"}) << "no partner event for a level start";
}

// One row of the counter table: the settings to apply, the calls to make and the exact log they
// must leave.
struct CounterCase {
    const char* label;
    // The expected lines fit a loop number of level / count + 1 in whole numbers: with 5 unique
    // levels, level 4 is in loop 1, and levels 5 and 6 are in loop 2.
    int uniqueLevels;
    // Allows the random mark, which appears only once the level number has passed the unique
    // count: with 5 unique levels it is False at level 5 and True at level 6.
    bool randomizer;
    std::vector<const char*> starts;  // level names; "restart" reports a restart before the next start
    std::vector<std::string> lines;   // the LevelStart lines, one per start
};

// Builds the expected line with the difficulty fixed to easy, because the loop below passes that
// value to each start. The booleans are spelled True and False, as the log has them.
std::string StartLine(int current, const char* name, int total, int loop, bool random) {
    return "Analytics - LevelStart: currentLevel: " + std::to_string(current) + " levelName: " + name +
           " totalLevelsPlayed: " + std::to_string(total) + " levelLoop: " + std::to_string(loop) +
           " levelDiff: easy levelRandom: " + (random ? "True" : "False");
}

TEST_F(MyAnalyticsManagerTest, LevelStartsAdvanceTheCounters) {
    // The first row has three entries but two lines, since a restart logs nothing. INT_MAX keeps a
    // row in loop 1 without random levels. A unique count of 0 must still give loop 1. In the last
    // row "01" differs from "1" as text and counts as a new level, and so does going back to "1",
    // because only the latest name is remembered.
    const CounterCase cases[] = {
        {"same level replayed after a restart",
         INT_MAX,
         true,
         {"3", "restart", "3"},
         {StartLine(1, "3", 1, 1, false), StartLine(1, "3", 2, 1, false)}},
        {"loop with 5 unique levels",
         5,
         true,
         {"0", "1", "2", "3", "4", "0"},
         {StartLine(1, "0", 1, 1, false), StartLine(2, "1", 2, 1, false), StartLine(3, "2", 3, 1, false),
          StartLine(4, "3", 4, 1, false), StartLine(5, "4", 5, 2, false), StartLine(6, "0", 6, 2, true)}},
        {"randomizer off",
         5,
         false,
         {"0", "1", "2", "3", "4", "0"},
         {StartLine(1, "0", 1, 1, false), StartLine(2, "1", 2, 1, false), StartLine(3, "2", 3, 1, false),
          StartLine(4, "3", 4, 1, false), StartLine(5, "4", 5, 2, false), StartLine(6, "0", 6, 2, false)}},
        {"unique count 0", 0, false, {"0", "1"}, {StartLine(1, "0", 1, 1, false), StartLine(2, "1", 2, 1, false)}},
        {"names compare as text",
         INT_MAX,
         true,
         {"1", "01", "1"},
         {StartLine(1, "1", 1, 1, false), StartLine(2, "01", 2, 1, false), StartLine(3, "1", 3, 1, false)}},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Static state and store are both emptied before the manager is created, so each row
        // starts counting at zero whatever the row before left behind.
        NewProcess();
        prefs.DeleteAll();
        world.CreateObject("Services").AddComponent<MyAnalyticsManager>();
        // The settings come after the creation and before the first start, so that every line of
        // the row is computed with them.
        MyAnalyticsManager::SetUniqueLevelsCount(c.uniqueLevels);
        MyAnalyticsManager::SetLevelsRandomizer(c.randomizer);
        // Anything logged while setting up is dropped, leaving only the lines of the calls below.
        log.Clear();
        for (const char* start : c.starts) {
            if (std::string(start) == "restart")
                MyAnalyticsManager::LevelRestart(false);
            else
                MyAnalyticsManager::LevelStart(start, "default", "easy");
        }
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) lines.push_back(line.message);
        // Comparing the whole list also catches a line too many or too few, not just a wrong text.
        EXPECT_EQ(lines, c.lines);
    }
}

// With one unique level, the second start is level 2 and lies past the count, so it is marked
// random. Repeating it after a restart shows that its own line still says True while the line of
// the following failure says False.
TEST_F(MyAnalyticsManagerTest, ARestartedStartLogsItsRandomnessThenClearsIt) {
    Launch();
    MyAnalyticsManager::SetUniqueLevelsCount(1);
    MyAnalyticsManager::LevelStart("0", "default", "easy");
    MyAnalyticsManager::LevelStart("1", "default", "easy");
    EXPECT_NE(LastLine().find("levelRandom: True"), std::string::npos) << LastLine();
    MyAnalyticsManager::LevelRestart(false);
    MyAnalyticsManager::LevelStart("1", "default", "easy");
    EXPECT_NE(LastLine().find("levelRandom: True"), std::string::npos) << "the log shows the computed value";
    // This line reveals state left by the restarted start: the random mark has been cleared, and
    // the result is lose because that start already consumed the restart mark.
    MyAnalyticsManager::LevelFailed(0, 0);
    EXPECT_NE(LastLine().find("levelRandom: False"), std::string::npos) << "cleared after the log: " << LastLine();
    EXPECT_NE(LastLine().find("Result: lose"), std::string::npos) << "the restart mark was used up: " << LastLine();
}

// Follows one player through a win, a failure, a restart and the next level. No frame runs after
// the launch, so the time is 0 in each line.
TEST_F(MyAnalyticsManagerTest, WinsAndFailuresAreLoggedAndReportedToThePartner) {
    Launch();
    sevrel.sent.clear();
    MyAnalyticsManager::LevelStart("0", "default", "easy");
    MyAnalyticsManager::LevelWin(0);
    EXPECT_EQ(LastLine(),
              "Analytics - LevelWin: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 score: 0 time: 0 "
              "progress: 100 levelDiff: easy");
    // The win is logged like any other, but at level number 1 no partner event goes out. The win
    // at level 2 further down does send one.
    EXPECT_TRUE(sevrel.sent.empty()) << "the first level's completion is not reported";

    // Unlike a win, a failure is reported on the first level too.
    MyAnalyticsManager::LevelFailed(0, 0);
    EXPECT_EQ(LastLine(),
              "Analytics - LevelFailed: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 levelDiff: easy "
              "levelLoop: 1 levelRandom: False score: 0 time: 0 progress: 0Result: lose");
    ASSERT_EQ(sevrel.sent.size(), 1u);
    EXPECT_EQ(sevrel.sent[0].name, "level_failed");
    EXPECT_EQ(sevrel.sent[0].props, (Props{{"level_id", 1}}));

    // Passing true reports the restart to the partner at once. It also leaves a mark that turns
    // the next failure's result from lose into restart.
    MyAnalyticsManager::LevelRestart(true);
    ASSERT_EQ(sevrel.sent.size(), 2u);
    EXPECT_EQ(sevrel.sent[1].name, "level_restart");
    EXPECT_EQ(sevrel.sent[1].props, (Props{{"level_id", 1}}));
    // Different values show which argument is which: the first, 7, appears as progress and the
    // second, 30, as score.
    MyAnalyticsManager::LevelFailed(7, 30);
    EXPECT_EQ(LastLine(),
              "Analytics - LevelFailed: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 levelDiff: easy "
              "levelLoop: 1 levelRandom: False score: 30 time: 0 progress: 7Result: restart");

    // A new name raises the level number to 2 even though a restart came before it.
    MyAnalyticsManager::LevelStart("1", "default", "easy");
    // Removes the earlier events, including whatever the last failure sent, so that index 0 below
    // is the win's event.
    sevrel.sent.clear();
    MyAnalyticsManager::LevelWin(5);
    EXPECT_EQ(LastLine(),
              "Analytics - LevelWin: currentLevel: 2 levelName: 1 totalLevelsPlayed: 2 score: 5 time: 0 "
              "progress: 100 levelDiff: easy");
    ASSERT_EQ(sevrel.sent.size(), 1u);
    EXPECT_EQ(sevrel.sent[0].name, "level_completed");
    EXPECT_EQ(sevrel.sent[0].props, (Props{{"level_id", 2}}));
}

// Checks the timer through the level calls alone: a start sets it to 0 and a win stops it. The
// test never sets the value by hand.
TEST_F(MyAnalyticsManagerTest, TheLevelTimeCountsWholeSecondsUntilTheFinish) {
    platform::SceneObject& services = Launch();
    MyAnalyticsManager::LevelStart("0", "default", "easy");
    // 25 frames of half a second make 12.5 seconds, of which only the 12 full ones show in the
    // value.
    Seconds(12.5f);
    EXPECT_EQ(LevelLengthTimer::Value, 12.0f);
    MyAnalyticsManager::LevelWin(0);
    EXPECT_NE(LastLine().find(" time: 12 progress: 100"), std::string::npos) << LastLine();
    Seconds(3.0f);
    EXPECT_EQ(LevelLengthTimer::Value, 12.0f) << "counting stopped at the finish";

    MyAnalyticsManager::LevelStart("1", "default", "easy");
    EXPECT_EQ(LevelLengthTimer::Value, 0.0f);
    Seconds(2.0f);
    // Starting the same level again also resets the timer. The 2 seconds before it are lost, and
    // the 1.5 seconds after it show as 1.
    MyAnalyticsManager::LevelStart("1", "default", "easy");
    Seconds(1.5f);
    MyAnalyticsManager::LevelFailed(0, 0);
    EXPECT_NE(LastLine().find(" time: 1 progress: 0Result"), std::string::npos) << "restarted at 0: " << LastLine();

    // A disabled timer no longer listens.
    services.GetComponent<LevelLengthTimer>()->SetEnabled(false);
    // Had the timer heard this start, it would have gone to 0 and then reached 2. The value 1 left
    // from the failed level shows that it neither reset nor counted.
    MyAnalyticsManager::LevelStart("2", "default", "easy");
    Seconds(2.0f);
    EXPECT_EQ(LevelLengthTimer::Value, 1.0f);
}

// No services object is created here, so these operations have to work through the static
// functions alone.
TEST_F(MyAnalyticsManagerTest, AdOperationsGoToThePartner) {
    struct Case {
        const char* label;
        std::function<void()> call;
        // An empty list means that the call must send nothing.
        Names sent;
        // Empty here stands for an event without any properties, not for one with an empty set.
        Props props;
    };
    const Case cases[] = {
        {"interstitial shown",
         [] { MyAnalyticsManager::InterstitialShow("Restart"); },
         {"interstitial_started"},
         {{"placement", std::string("Restart")}}},
        {"interstitial closed",
         [] { MyAnalyticsManager::InterstitialClosed("Next Level"); },
         {"interstitial_complete"},
         {{"placement", std::string("Next Level")}}},
        {"rewarded shown",
         [] { MyAnalyticsManager::RewardedShow("x2"); },
         {"rewarded_started"},
         {{"placement", std::string("x2")}}},
        {"rewarded closed with reward",
         [] { MyAnalyticsManager::RewardedClosed("x2", true); },
         {"rewarded_complete"},
         {{"placement", std::string("x2")}}},
        {"rewarded closed without reward", [] { MyAnalyticsManager::RewardedClosed("x2", false); }, {}, {}},
        {"banner shown", [] { MyAnalyticsManager::BannerShow(); }, {"banner_started"}, {}},
        {"banner closed", [] { MyAnalyticsManager::BannerClosed(); }, {"banner_completed"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sevrel.sent.clear();
        c.call();
        EXPECT_EQ(sevrel.Names(), c.sent);
        // A closed rewarded ad without a reward sends nothing, so there is no first event to look
        // at.
        if (sevrel.sent.empty()) continue;
        if (c.props.empty()) {
            EXPECT_FALSE(sevrel.sent[0].props.has_value());
        } else {
            EXPECT_EQ(sevrel.sent[0].props, c.props);
        }
    }
    // The log is never cleared in this test, so one check at the end covers every call above.
    EXPECT_TRUE(log.Lines().empty()) << "no log lines of their own";
}

TEST_F(MyAnalyticsManagerTest, OtherOperationsWriteTheirLogLines) {
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    // Some arguments do not reach the log: the fourth of AdsEvent, the second of Log and both of
    // LogItemUpgrade. The rows pass real values for them to show that they stay out of the text.
    const Case cases[] = {
        {[] { MyAnalyticsManager::AdsEvent("video_ads_watch", "rewarded", "x2", "watched", true); },
         "Ads Event: video_ads_watch rewarded x2 True"},
        {[] { MyAnalyticsManager::AdsEvent("video_ads_available", "interstitial", "Restart", "success", false); },
         "Ads Event: video_ads_available interstitial Restart False"},
        {[] { MyAnalyticsManager::LevelUp(12); }, "Analytics - LevelUp: 12"},
        {[] { MyAnalyticsManager::Tutorial("move"); }, "Analytics - Tutorial: move"},
        {[] { MyAnalyticsManager::Log("shop", "unused"); }, "Analytics - Log: shop"},
        {[] { MyAnalyticsManager::LogItemUpgrade("tray", "2"); }, "Analytics - Log: LogItemUpgrade"},
        {[] { MyAnalyticsManager::SkinUnlockEvent("red", "rewarded"); }, "SkinUnlockEvent: red rewarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        c.call();
        // Stops the test before index 0 is read if the call logged nothing, and also rejects a
        // second line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].message, c.line);
    }
    // The recorder is not cleared between rows, so this holds for all the calls together.
    EXPECT_TRUE(sevrel.sent.empty()) << "nothing reaches the partner";
}

// Changes the handler list from inside a handler. A removal counts at once, while an addition
// waits for the next raise.
TEST(MyAnalyticsEventTest, HandlersChangedDuringARaiseFollowTheEventRules) {
    MyAnalyticsEvent<int> event;
    EXPECT_EQ(event.SubscriberCount(), 1u) << "starts with the do-nothing handler";
    std::vector<std::string> calls;
    // Declared before the handlers because the first one captures both by reference, and they are
    // filled in only afterwards.
    platform::Connection second, added;
    platform::Connection first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Disconnect();  // removed during the raise: not called after
        // Without this condition each raise would add one more handler, and the later lists would
        // hold extra "added" entries.
        if (!added.IsConnected())
            added = event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Raise(1);
    // The second handler was subscribed but removed before its turn, and the added one exists but
    // was too late for this raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"})) << "the added handler hears the next raise";
    event.Unsubscribe(first);
    event.Unsubscribe(first);  // twice is harmless
    calls.clear();
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 3"}));
    // Drops the remaining subscription, yet the count goes back to 1 rather than 0, because the
    // do-nothing handler is there again.
    event.Reset();
    calls.clear();
    event.Raise(4);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(event.SubscriberCount(), 1u);
    added.Disconnect();  // after a reset: harmless
}

}  // namespace my_analytics_manager_test
