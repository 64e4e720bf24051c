// The autopilot plays a small shop (a sugar field, a caramel machine, a tray and a cash box built,
// a second tray to build, a wall in the way) from the shipped templates, steering the hero through
// its axes alone, and writes its log lines. And the game played by it keeps its progress when the
// process is killed.

#include "characters/Autopilot.h"

#include "app/AutopilotLog.h"
#include "characters/Hero.h"
#include "characters/IControllable.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Prefs.h"
#include "stations/ResourceTray.h"
#include "tests/support/RunGame.h"
#include "tests/support/StaticStateReset.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
        } else if (lines[i].rfind("Autopilot: money ", 0) == 0) {
            EXPECT_TRUE(
                std::regex_match(lines[i], std::regex(R"(Autopilot: money t=\d+\.\d\d balance=\d+ income=\d+)")))
                << lines[i];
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

/// The game on autopilot in a process of its own, its standard error read as it goes.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> all{CANDY_EXECUTABLE};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        _out = fds[0];
    }
    ~Child() {
        if (_pid > 0) Kill();
        if (_out >= 0) close(_out);
    }
    bool Running() const { return _pid > 0; }
    /// Reads until `count` lines holding `part` have come, or the output ends; false then.
    bool ReadUntil(const std::string& part, int count) {
        while (testsupport::Occurrences(_text, part) < count)
            if (!ReadMore()) return false;
        return true;
    }
    /// SIGKILL, then what it wrote before it died; its exit status.
    int Kill() {
        kill(_pid, SIGKILL);
        while (ReadMore()) {
        }
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }
    /// Everything read, up to its last whole line.
    std::string Text() const { return _text.substr(0, _text.rfind('\n') + 1); }

private:
    bool ReadMore() {
        char buffer[4096];
        const ssize_t n = read(_out, buffer, sizeof buffer);
        if (n <= 0) return false;
        _text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    pid_t _pid = -1;
    int _out = -1;
    std::string _text;
};

TEST(Autopilot, AKilledRunKeepsEveryBuildAndTheBalanceOfItsLastSecond) {
    testsupport::TempDir dir{"candy-autopilot-kill"};
    const std::string data = (dir / "data").string();
    const std::vector<std::string> run = {"--headless", "--autopilot", "--frames",   "216000",
                                          "--seed",     "2",           "--data-dir", data};
    AutopilotRun before;
    {
        Child game(run);
        ASSERT_TRUE(game.Running());
        // Killed in the frames after its second build of the first level.
        ASSERT_TRUE(game.ReadUntil("Autopilot: built ", 2)) << game.Text();
        const int status = game.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << game.Text();
        before = ReadAutopilotLog(game.Text());
        EXPECT_EQ(before.problemCount, 0) << game.Text();
        EXPECT_FALSE(before.end) << "killed before its end";
    }
    ASSERT_TRUE(before.start);
    ASSERT_GE(before.builds.size(), 2u);
    ASSERT_FALSE(before.money.empty());

    // The balance at the kill, and what came in during the last second before it.
    const AutopilotMoney& last = before.money.back();
    double incomeSecondBefore = 0;
    for (const AutopilotMoney& m : before.money)
        if (m.t <= last.t - 1.0) incomeSecondBefore = m.income;
    const double lastSecond = last.income - incomeSecondBefore;

    int stored = 0;
    {
        platform::Prefs prefs(dir / "data" / "prefs.sqlite3");
        for (const AutopilotBuild& b : before.builds)
            EXPECT_EQ(prefs.GetInt("DataValue Object_" + std::to_string(b.id), -1), 1) << b.object << " is built";
        stored = prefs.GetInt("DataValue MoneyDataKey", -1);
    }
    EXPECT_GE(stored, last.balance - lastSecond)
        << "balance " << last.balance << " at t=" << last.t << ", " << lastSecond << " of it in the last second";

    // The next start finds all of it built.
    const testsupport::RunResult next =
        testsupport::RunGame("--headless --autopilot --frames 30 --seed 2 --data-dir '" + data + "'");
    ASSERT_EQ(next.code, 0) << next.out;
    const AutopilotRun after = ReadAutopilotLog(next.out);
    ASSERT_TRUE(after.start) << next.out;
    EXPECT_EQ(after.start->level, before.start->level);
    EXPECT_EQ(after.start->built, before.start->built + static_cast<int>(before.builds.size())) << next.out;
}

}  // namespace autopilot_test
