// The shipped game run headless from the command line: sessions counted across runs, the consent
// popup answered by a scripted click, and a restart from the game window.

#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace game_run_test {

using testsupport::Occurrences;
using testsupport::RunGame;
using testsupport::RunResult;

// Each test gets a fixture object of its own, and with it a new temporary folder. All runs inside
// one test pass the same data folder, so what one run stores is there for the next, while separate
// tests start from nothing.
class GameRun : public ::testing::Test {
protected:
    // The leading space lets callers append this straight to other arguments, and the quotes keep
    // a path with spaces in one word.
    std::string DataDir() const { return " --data-dir '" + (dir / "data").string() + "'"; }
    RunResult Play(int frames, const std::string& script = "") const {
        std::string args = "--headless --frames " + std::to_string(frames) + DataDir();
        // Without a script no --input is passed at all. A script goes to one fixed file name, so a
        // second scripted call in a test replaces the first script.
        if (!script.empty()) {
            dir.Write("input.jsonl", script);
            args += " --input '" + (dir / "input.jsonl").string() + "'";
        }
        return RunGame(args);
    }

    testsupport::TempDir dir{"candy-gamerun"};
};

TEST_F(GameRun, EachRunIsASessionAndALevelStart) {
    const RunResult first = Play(30);
    ASSERT_EQ(first.code, 0) << first.out;
    // The closing space in the pattern matters: it keeps a count such as 12 from matching as 1.
    EXPECT_EQ(Occurrences(first.out, "Analytics - LevelStart: currentLevel: 1 levelName: 0 totalLevelsPlayed: 1 "), 1)
        << first.out;
    const RunResult second = Play(30);
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_EQ(Occurrences(second.out, "levelName: 0 totalLevelsPlayed: 2 "), 1) << second.out;
    // The counter is read by a third process after both runs have ended, so the 2 must have come
    // from the data folder.
    const RunResult prefs = RunGame("prefs" + DataDir());
    EXPECT_NE(prefs.out.find("Analytics_SessionCounter\tint\t2"), std::string::npos) << prefs.out;
}

TEST_F(GameRun, AScriptedPlayerAcceptsTheConsentAndRestartsTheLevel) {
    // One JSON object per line. The restart click at frame 100 leaves 50 of the 150 frames for the
    // second level start to be logged.
    const RunResult r = Play(150, R"({"frame": 10, "action": "click", "target": "MyPoliciesPopUp/Content/AcceptButton"}
{"frame": 100, "action": "click", "target": "GameWindow/RestartButton"}
)");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Occurrences(r.out, "[MyAds] InterstitialShow isShowingAds - False interstitialTimerOver - False"), 1)
        << r.out;
    // One start comes from launching and one from the restart; the next check ties the second to a
    // count of 2 within the same run.
    EXPECT_EQ(Occurrences(r.out, "Analytics - LevelStart: "), 2) << r.out;
    EXPECT_EQ(Occurrences(r.out, "levelName: 0 totalLevelsPlayed: 2 "), 1) << r.out;
    for (const char* key : {"PrivacyPolicyAccepted", "TermOfServiceAccepted"}) {
        const RunResult value = RunGame("prefs get " + std::string(key) + DataDir());
        EXPECT_EQ(value.out, "1\n") << key;
    }
    // Consent is remembered: the next run has no popup to click.
    const RunResult again =
        Play(20, R"({"frame": 10, "action": "click", "target": "MyPoliciesPopUp/Content/AcceptButton"})");
    // A click on a target that is not active ends the run with code 2, which is how the absence of
    // the popup is seen.
    EXPECT_EQ(again.code, 2) << again.out;
    EXPECT_NE(again.out.find("names no active object"), std::string::npos) << again.out;
}

TEST_F(GameRun, TheDeveloperSwitchesHoldForOneRun) {
    const RunResult scenes = RunGame("--headless --frames 30 --scene-levels" + DataDir());
    ASSERT_EQ(scenes.code, 0) << scenes.out;
    EXPECT_EQ(Occurrences(scenes.out, "Analytics - LevelStart: currentLevel: 1 levelName: 0 "), 1) << scenes.out;
    // The panel's button exists only with --dev-panel.
    const std::string click = R"({"frame": 60, "action": "click", "target": "DevPanelButton"})";
    // Both runs below read this same script, so --dev-panel is the one difference between them.
    dir.Write("panel.jsonl", click);
    const std::string input = " --input '" + (dir / "panel.jsonl").string() + "'";
    EXPECT_EQ(RunGame("--headless --frames 70 --dev-panel" + input + DataDir()).code, 0);
    // This run comes second on the same data folder, so it also shows that the earlier --dev-panel
    // was not remembered.
    EXPECT_EQ(RunGame("--headless --frames 70" + input + DataDir()).code, 2);
}

// Once the shop is complete the autopilot plays on to the last frame: one complete line, a minute
// line for every minute of the run, sales still made, and no done line.
TEST_F(GameRun, TheAutopilotKeepsPlayingACompleteLevel) {
    const std::filesystem::path shop = std::filesystem::path(CANDY_TEST_FIXTURES) / "scenes/AutopilotShop.json";
    // 14400 frames end at t=240, which is 60 frames to a second, so four minute lines are due: 60,
    // 120, 180 and 240.
    const RunResult run = RunGame("--headless --autopilot --keep-playing --frames 14400 --seed 5" + DataDir() +
                                  " --scene '" + shop.string() + "'");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Occurrences(run.out, "Autopilot: complete t="), 1) << run.out;
    EXPECT_EQ(Occurrences(run.out, "Autopilot: done"), 0) << run.out;
    EXPECT_EQ(Occurrences(run.out, "Autopilot: minute t="), 4) << run.out;
    std::smatch m;
    const std::regex complete(R"(Autopilot: complete t=(\d+)\.\d)");
    ASSERT_TRUE(std::regex_search(run.out, m, complete)) << run.out;
    // Completion before 180 guarantees a minute line between it and the one at 240. Completing at
    // 185 would make 240 the first line after it, and the income check below would compare that
    // line with itself.
    EXPECT_LT(std::stoi(m[1]), 180) << "complete over a minute before the end";
    const std::regex last(R"(Autopilot: minute t=240\.0 balance=-?\d+ income=(\d+) served=(\d+))");
    ASSERT_TRUE(std::regex_search(run.out, m, last)) << run.out;
    // Cutting the output at the completion line makes the next search find the first minute line
    // after it. The text needs a named variable because the match results point into it.
    const std::string completed = run.out.substr(run.out.find("Autopilot: complete"));
    std::smatch before;
    ASSERT_TRUE(std::regex_search(completed, before, std::regex(R"(minute t=\d+\.0 balance=-?\d+ income=(\d+))")));
    EXPECT_GT(std::stol(m[1]), std::stol(before[1])) << "it sells on after the last build";
}

}  // namespace game_run_test
