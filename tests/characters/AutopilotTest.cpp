// The autopilot plays a small shop (a sugar field, a caramel machine, a tray and a cash box built,
// a second tray to build, a wall in the way) from the shipped templates, steering the hero through
// its axes alone, and writes its log lines.

#include "characters/Autopilot.h"

#include "characters/Hero.h"
#include "characters/IControllable.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "stations/ResourceTray.h"
#include "tests/support/RunGame.h"
#include "tests/support/StaticStateReset.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace autopilot_test {

constexpr float kDt = 1.0f / 60.0f;
// About five minutes of play; the shop is built in a little over two.
constexpr int kFrameBudget = 18000;
const std::filesystem::path kShop = std::filesystem::path(CANDY_TEST_FIXTURES) / "scenes/AutopilotShop.json";

/// Passes the autopilot's axes on to the hero and keeps the last pair.
struct Relay : IControllable {
    Autopilot* pilot = nullptr;
    int calls = 0;
    float hor = 0.0f;
    float vert = 0.0f;
    void SetMoveAxis(float h, float v) override {
        ++calls;
        hor = h;
        vert = v;
        if (Hero* hero = pilot->PlayedHero()) hero->SetMoveAxis(h, v);
    }
};

struct Played {
    std::vector<std::string> lines;  // the autopilot's lines
    int frames = 0;
    bool quit = false;
    bool built = false;  // the second tray
    int axesCalls = 0;
    int framesSteered = 0;   // frames with a hero in play
    int axesMismatches = 0;  // frames whose hero moved on other axes than the relay's last
};

/// Plays the shop for at most `frames` frames with seed `seed`, then ends the autopilot's run.
Played Play(std::uint64_t seed, int frames) {
    testsupport::StaticStateReset::ResetAll();
    platform::Random::Seed(seed);
    platform::CaptureLog log;
    Played run;
    {
        platform::World world;
        world.SetFixedDeltaTime(kDt);
        platform::SceneManager& scenes = platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR);
        EXPECT_TRUE(scenes.LoadSceneFile(kShop));
        platform::SceneObject& object = world.CreateObject("Autopilot");
        world.DontDestroyOnLoad(object);
        auto* pilot = object.AddComponent<Autopilot>();
        Relay relay;
        relay.pilot = pilot;
        pilot->SetControl(&relay);
        while (run.frames < frames && !world.QuitRequested()) {
            world.Tick(kDt);
            ++run.frames;
            if (const Hero* hero = pilot->PlayedHero()) {
                ++run.framesSteered;
                const glm::vec3 expected(relay.hor, 0.0f, relay.vert);
                if (glm::distance(hero->MoveVector(), expected) > 1e-5f) ++run.axesMismatches;
            }
        }
        pilot->Finish();
        run.quit = world.QuitRequested();
        run.axesCalls = relay.calls;
        if (platform::SceneObject* tray = world.Find("Shop/SecondTray"))
            run.built = tray->GetComponent<ResourceTray>()->IsActive();
    }
    for (const auto& line : log.Lines())
        if (line.message.rfind("Autopilot: ", 0) == 0) run.lines.push_back(line.message);
    return run;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(Autopilot, BuildsTheShopThroughTheAxesAloneAndLogsEachStep) {
    const Played run = Play(3, kFrameBudget);
    const std::string all = Joined(run.lines);
    ASSERT_TRUE(run.quit) << "the run stops once everything is built\n" << all;
    EXPECT_TRUE(run.built);
    EXPECT_LT(run.frames, kFrameBudget);
    // Steered every frame, and the hero moved by nothing but those axes.
    EXPECT_GE(run.axesCalls, run.framesSteered);
    EXPECT_GT(run.framesSteered, run.frames - 5);
    EXPECT_EQ(run.axesMismatches, 0);

    // start, a minute line for every 60 s, the build, each machine's and tray's idle share, complete.
    const std::vector<std::string>& lines = run.lines;
    ASSERT_GE(lines.size(), 6u) << all;
    EXPECT_EQ(lines.front(), "Autopilot: start level=1 objects=5 built=4");
    std::smatch m;
    const std::string& last = lines.back();
    ASSERT_TRUE(std::regex_match(last, m, std::regex(R"(Autopilot: complete t=(\d+\.\d) built=5/5)"))) << all;
    const std::string end = m[1];
    const std::size_t idle = lines.size() - 4;
    const char* kinds[] = {"CaramelMachine", "CaramelTray", "SecondTray"};
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(std::regex_match(
            lines[idle + k], std::regex(std::string("Autopilot: idle Shop/") + kinds[k] + R"( share=(0\.\d\d|1\.00))")))
            << lines[idle + k];
    int minutes = 0;
    int builds = 0;
    for (std::size_t i = 1; i < idle; ++i) {
        if (std::regex_match(lines[i], m,
                             std::regex(R"(Autopilot: minute t=(\d+)\.0 balance=\d+ income=\d+ served=\d+)"))) {
            EXPECT_EQ(std::stoi(m[1]), 60 * ++minutes) << lines[i];
        } else {
            ASSERT_TRUE(
                std::regex_match(lines[i], m, std::regex(R"(Autopilot: built Shop/SecondTray id=5 t=(\d+\.\d))")))
                << lines[i];
            EXPECT_EQ(m[1], end) << "the level is complete with its last build";
            ++builds;
        }
    }
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(minutes, static_cast<int>(std::stod(end) / 60.0)) << all;
}

TEST(Autopilot, OneSeedOneLog) {
    const Played first = Play(11, kFrameBudget);
    const Played second = Play(11, kFrameBudget);
    ASSERT_TRUE(first.quit) << Joined(first.lines);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(Joined(first.lines), Joined(second.lines));
}

TEST(Autopilot, FramesRunningOutEndWithDone) {
    const Played run = Play(3, 600);
    EXPECT_FALSE(run.quit);
    ASSERT_EQ(run.lines.size(), 5u) << Joined(run.lines);
    EXPECT_EQ(run.lines[0], "Autopilot: start level=1 objects=5 built=4");
    EXPECT_EQ(run.lines[1].rfind("Autopilot: idle Shop/CaramelMachine share=", 0), 0u);
    // Nothing was on the shelves in the first ten seconds: the field is still growing.
    EXPECT_EQ(run.lines[2], "Autopilot: idle Shop/CaramelTray share=1.00");
    EXPECT_EQ(run.lines[4], "Autopilot: done t=10.0 built=4/5");
}

TEST(Autopilot, TheExecutablePlaysASceneFileToItsEnd) {
    testsupport::TempDir dir{"candy-autopilot"};
    const std::string common = " --headless --autopilot --seed 5 --data-dir '" + (dir / "data").string() +
                               "' --scene '" + kShop.string() + "'";
    const testsupport::RunResult full = testsupport::RunGame("--frames 18000" + common);
    ASSERT_EQ(full.code, 0) << full.out;
    EXPECT_EQ(testsupport::Occurrences(full.out, "Autopilot: start level=1 objects=5 built=4\n"), 1) << full.out;
    EXPECT_EQ(testsupport::Occurrences(full.out, "Autopilot: built Shop/SecondTray id=5 t="), 1) << full.out;
    EXPECT_TRUE(std::regex_search(full.out, std::regex(R"(Autopilot: complete t=\d+\.\d built=5/5\n)"))) << full.out;
    EXPECT_EQ(testsupport::Occurrences(full.out, "Autopilot: done"), 0) << full.out;

    // The tray is saved as built: the next run starts complete.
    const testsupport::RunResult again = testsupport::RunGame("--frames 600" + common);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(testsupport::Occurrences(again.out, "Autopilot: start level=1 objects=5 built=5\n"), 1) << again.out;
    EXPECT_TRUE(std::regex_search(again.out, std::regex(R"(Autopilot: complete t=0\.\d built=5/5\n)"))) << again.out;
}

}  // namespace autopilot_test
