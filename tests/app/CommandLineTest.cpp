// The executable end to end: headless runs, the data folder, the saved store, bad arguments.

#include "tests/support/RunGame.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Result = testsupport::RunResult;
using testsupport::RunGame;

Result Game(const std::string& args) { return RunGame(args); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct CommandLineTest : ::testing::Test {
    fs::path dir;
    CommandLineTest() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("candy-cli-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    ~CommandLineTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string DataDir(const std::string& name = "data") const { return "--data-dir '" + (dir / name).string() + "'"; }
};

}  // namespace

TEST_F(CommandLineTest, HeadlessRunsRepeatExactlyForTheSameSeed) {
    // The demo scene logs where its random numbers put things.
    const std::string demo = std::string(" --scene '") + CANDY_DEFAULT_ASSETS_DIR + "/scenes/Demo.json' ";
    Result a = Game("--headless --frames 200 --seed 3" + demo + DataDir("a"));
    Result b = Game("--headless --frames 200 --seed 3" + demo + DataDir("b"));
    Result c = Game("--headless --frames 200 --seed 4" + demo + DataDir("c"));
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    // The log file holds the same lines, each prefixed by frame and game time.
    std::string log = ReadFile(dir / "a" / "candy-factory.log");
    std::string firstLine = a.out.substr(0, a.out.find('\n'));
    EXPECT_NE(log.find("] " + firstLine + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.rfind("[", 0), 0u);
    // A second run keeps the previous log as .1.
    ASSERT_EQ(Game("--headless --frames 10" + demo + DataDir("a")).code, 0);
    EXPECT_EQ(ReadFile(dir / "a" / "candy-factory.log.1"), log);
}

TEST_F(CommandLineTest, PrefsCommandsWorkWithTheDataDirOnEitherSide) {
    EXPECT_EQ(Game(DataDir() + " prefs set coins int 42").code, 0);
    EXPECT_EQ(Game("prefs set name string 'a\tb' " + DataDir()).code, 0);
    EXPECT_EQ(Game("prefs set ratio float 0.1 " + DataDir()).code, 0);
    Result list = Game("prefs " + DataDir());
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "coins\tint\t42\nname\tstring\ta\\tb\nratio\tfloat\t0.1\n");
    Result get = Game(DataDir() + " prefs get coins");
    EXPECT_EQ(get.out, "42\n");
    EXPECT_EQ(Game(DataDir() + " prefs get missing").code, 1);
    EXPECT_EQ(Game(DataDir() + " prefs set coins int lots").code, 2);
    EXPECT_EQ(Game(DataDir() + " prefs get coins").out, "42\n");
    EXPECT_EQ(Game(DataDir() + " prefs reset").code, 0);
    EXPECT_EQ(Game(DataDir() + " prefs").out, "");
}

TEST_F(CommandLineTest, GarbageStoreIsMovedAsideAndTheRunGoesOn) {
    fs::create_directories(dir / "data");
    { std::ofstream(dir / "data" / "prefs.sqlite3") << "this is not a database, not even close to one"; }
    Result r = Game("--headless --frames 5 " + DataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("prefs.sqlite3.corrupt"), std::string::npos) << r.out;
    bool movedAside = false;
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt", 0) == 0)
            movedAside = ReadFile(e.path()).find("not a database") != std::string::npos;
    EXPECT_TRUE(movedAside);
    // The new store is a valid one.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, &error), SQLITE_OK);
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(CommandLineTest, BadArgumentsAndUnusableFoldersAreReported) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    { std::ofstream(dir / "file") << "x"; }
    { std::ofstream(dir / "broken.json") << "{\"name\": 3"; }
    const Case cases[] = {
        {"--headless --frames -3", 2, "--frames"},
        {"--headless --dt zero", 2, "--dt"},
        {"--headless --bogus", 2, "--bogus"},
        {"--headless --scene '" + (dir / "none.json").string() + "'", 2, "none.json"},
        {"--headless --frames 3 --scene '" + (dir / "broken.json").string() + "' " + DataDir(), 2, "broken.json"},
        {"prefs frobnicate " + DataDir(), 2, "frobnicate"},
        {"--headless --data-dir '" + (dir / "file" / "sub").string() + "'", 1, (dir / "file").string()},
        {"", 2, "--headless"},
    };
    for (const Case& c : cases) {
        Result r = Game(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    Result help = Game("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--headless", "--frames", "--dt", "--seed", "--data-dir", "--assets", "--scene", "--dev-panel",
                               "--scene-levels", "prefs"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}
