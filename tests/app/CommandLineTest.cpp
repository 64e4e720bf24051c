// The executable end to end: headless runs, the data folder, the saved store, bad arguments.

#include "tests/support/Files.h"
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace command_line_test {

using testsupport::ReadFile;
using Result = testsupport::RunResult;
using testsupport::RunGame;

Result Game(const std::string& args) { return RunGame(args); }

// Gives each test a folder of its own, deleted with all its contents when the test ends. Runs of
// the game within a test share state only through files, so two runs given the same data folder
// see each other's store and log, and two given different names start apart.
struct CommandLineTest : ::testing::Test {
    fs::path dir;
    CommandLineTest() {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("candy-cli-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    ~CommandLineTest() override {
        // The overload taking an error code does not throw on a file system error; an exception
        // leaving a destructor would end the whole test process.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The single quotes are for the shell that runs the command: they keep a path with spaces in
    // one argument.
    std::string DataDir(const std::string& name = "data") const { return "--data-dir '" + (dir / name).string() + "'"; }
};

TEST_F(CommandLineTest, HeadlessRunsRepeatExactlyForTheSameSeed) {
    // The demo scene logs where its random numbers put things.
    const std::string demo = std::string(" --scene '") + CANDY_DEFAULT_ASSETS_DIR + "/scenes/Demo.json' ";
    // The first two runs differ only in their folder, so neither finds a store or log left by the
    // other; the third changes the seed alone.
    Result a = Game("--headless --frames 200 --seed 3" + demo + DataDir("a"));
    Result b = Game("--headless --frames 200 --seed 3" + demo + DataDir("b"));
    Result c = Game("--headless --frames 200 --seed 4" + demo + DataDir("c"));
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
    // Without this, the equality above would also pass for output that ignores the seed.
    EXPECT_NE(a.out, c.out);
    // The log file holds the same lines, each prefixed by frame and game time.
    std::string log = ReadFile(dir / "a" / "candy-factory.log");
    // The text up to the first line break; the search then puts "] " before it, so it must
    // directly follow the closing bracket of the prefix and fill the rest of its log line.
    std::string firstLine = a.out.substr(0, a.out.find('\n'));
    EXPECT_NE(log.find("] " + firstLine + "\n"), std::string::npos) << log;
    // Searching backwards from position 0 can match only at position 0, which makes this a test
    // that the log starts with a bracket.
    EXPECT_EQ(log.rfind("[", 0), 0u);
    // A second run keeps the previous log as .1.
    ASSERT_EQ(Game("--headless --frames 10" + demo + DataDir("a")).code, 0);
    // Compared with the text read before the second run started, so the old log must survive byte
    // for byte.
    EXPECT_EQ(ReadFile(dir / "a" / "candy-factory.log.1"), log);
}

TEST_F(CommandLineTest, PrefsCommandsWorkWithTheDataDirOnEitherSide) {
    EXPECT_EQ(Game(DataDir() + " prefs set coins int 42").code, 0);
    // The C++ literal puts a real tab inside the shell's quotes, so the stored value holds a tab
    // character and not a backslash and a letter.
    EXPECT_EQ(Game("prefs set name string 'a\tb' " + DataDir()).code, 0);
    EXPECT_EQ(Game("prefs set ratio float 0.1 " + DataDir()).code, 0);
    Result list = Game("prefs " + DataDir());
    EXPECT_EQ(list.code, 0);
    // Tabs separate name, type and value, so the tab inside the value is printed as a backslash
    // and t; otherwise that row would seem to have four columns.
    EXPECT_EQ(list.out, "coins\tint\t42\nname\tstring\ta\\tb\nratio\tfloat\t0.1\n");
    Result get = Game(DataDir() + " prefs get coins");
    EXPECT_EQ(get.out, "42\n");
    // A missing key exits with 1, while a value that does not fit its type exits with 2. The get
    // that follows shows that the refused set left 42 in place.
    EXPECT_EQ(Game(DataDir() + " prefs get missing").code, 1);
    EXPECT_EQ(Game(DataDir() + " prefs set coins int lots").code, 2);
    EXPECT_EQ(Game(DataDir() + " prefs get coins").out, "42\n");
    EXPECT_EQ(Game(DataDir() + " prefs reset").code, 0);
    EXPECT_EQ(Game(DataDir() + " prefs").out, "");
}

TEST_F(CommandLineTest, GarbageStoreIsMovedAsideAndTheRunGoesOn) {
    // The folder has to exist first because ofstream creates no directories. The stream is a
    // temporary, closed at the end of its statement, so the bytes are written out before the game
    // starts.
    fs::create_directories(dir / "data");
    { std::ofstream(dir / "data" / "prefs.sqlite3") << "this is not a database, not even close to one"; }
    Result r = Game("--headless --frames 5 " + DataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("prefs.sqlite3.corrupt"), std::string::npos) << r.out;
    bool movedAside = false;
    // Matches by prefix, so the name may go on after "corrupt". Reading the contents shows that
    // the original bytes were kept, not just that a file of that name appeared.
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt", 0) == 0)
            movedAside = ReadFile(e.path()).find("not a database") != std::string::npos;
    EXPECT_TRUE(movedAside);
    // The new store is a valid one.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, &error), SQLITE_OK);
    // SQLite allocates the message, so it must be released with sqlite3_free, which does nothing
    // when the pointer is still null after a success.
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
    // The game inherits this setting. The last argument replaces a value already present, and the
    // variable stays set for later tests in the same process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // no window opens, with or without a display
    // Code 2 goes with arguments refused for what they say or name, code 1 with runs that fail on
    // their surroundings: no display, a data folder beneath a regular file, a screenshot in a
    // folder that is not there. Each case checks one piece of text, so the empty command line
    // appears twice to check two hints.
    const Case cases[] = {
        {"--headless --frames -3", 2, "--frames"},
        {"--headless --dt zero", 2, "--dt"},
        {"--headless --bogus", 2, "--bogus"},
        {"--headless --scene '" + (dir / "none.json").string() + "'", 2, "none.json"},
        {"--headless --frames 3 --scene '" + (dir / "broken.json").string() + "' " + DataDir(), 2, "broken.json"},
        {"prefs frobnicate " + DataDir(), 2, "frobnicate"},
        {"--headless --data-dir '" + (dir / "file" / "sub").string() + "'", 1, (dir / "file").string()},
        // No display here (the tests run with SDL_VIDEODRIVER=offscreen): the other ways to run.
        {"", 1, "--headless"},
        {"", 1, "SDL_VIDEODRIVER=offscreen"},
        {"--window 0x960", 2, "--window: \"0x960\" is out of range"},
        {"--window big", 2, "--window: \"big\" is not a screen size"},
        {"--screenshot ''", 2, "--screenshot: the file name is empty"},
        {"--screenshot '" + (dir / "no" / "such" / "shot.png").string() + "' --frames 0 " + DataDir(), 1,
         (dir / "no" / "such" / "shot.png").string()},
    };
    for (const Case& c : cases) {
        Result r = Game(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    Result help = Game("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--headless", "--frames", "--dt", "--seed", "--data-dir", "--assets", "--scene",
                               "--dev-panel", "--scene-levels", "--window", "--screenshot", "prefs"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, EachBadValueExitsTwoWithOneLineNamingTheOptionAndTheValue) {
    struct Case {
        std::string args;
        std::string says;
    };
    { std::ofstream(dir / "file") << "x"; }
    // One path exists as a regular file and the other is never created, which tells "is a file"
    // apart from "does not exist".
    const std::string file = (dir / "file").string(), missing = (dir / "missing").string();
    // Some values sit just past a limit: 1e-50 is positive but becomes 0 as a float, and
    // 18446744073709551616 is one more than 64 bits can hold. The printf case hands over a real
    // line break, which the message must show as a backslash and n to stay on one line.
    const Case cases[] = {
        // Frame times that are not finite and positive: a nan clock never resumes timed waits.
        {"--dt nan", "--dt: \"nan\" is not a finite number"},
        {"--dt inf", "--dt: \"inf\" is not a finite number"},
        {"--dt -inf", "--dt: \"-inf\""},
        {"--dt 0", "--dt: \"0\" is out of range"},
        {"--dt -0.5", "--dt: \"-0.5\" is out of range"},
        {"--dt 1e-50", "--dt: \"1e-50\" is out of range"},
        {"--dt 2", "--dt: \"2\" is out of range"},
        {"--dt zero", "--dt: \"zero\" is not a number"},
        {"--frames 1e3", "--frames: \"1e3\" is not a whole number"},
        {"--frames 99999999999", "--frames: \"99999999999\" is out of range"},
        {"--frames ''", "--frames: \"\""},
        // Seeds the parser used to wrap, clamp, read as octal or hexadecimal, or take as 0.
        {"--seed -1", "--seed: \"-1\" is not a seed"},
        {"--seed 18446744073709551616", "--seed: \"18446744073709551616\" is not a seed"},
        {"--seed 0x10", "--seed: \"0x10\" is not a seed"},
        {"--seed 1.5", "--seed: \"1.5\" is not a seed"},
        {"--seed ''", "--seed: \"\" is not a seed"},
        {"--seed \"$(printf '1\\n2')\"", "--seed: \"1\\n2\" is not a seed"},
        {"--screen ''", "--screen: \"\" is not a screen size"},
        {"--screen 0x1920", "--screen: \"0x1920\" is out of range"},
        {"--screen 99999999999x1920", "--screen: \"99999999999x1920\" is out of range"},
        // An empty folder name is not the default folder; a file is not a folder.
        {"--data-dir ''", "--data-dir: the folder name is empty"},
        {"--data-dir '" + file + "'", "--data-dir: \"" + file + "\" is a file, not a folder"},
        {"--data-dir '" + file + "' prefs", "--data-dir: \"" + file + "\" is a file"},
        {"prefs --data-dir '" + file + "'", "--data-dir: \"" + file + "\" is a file"},
        {"prefs --data-dir=", "--data-dir: the folder name is empty"},
        {"--assets '" + missing + "'", "--assets: \"" + missing + "\" does not exist"},
        {"--assets '" + file + "'", "--assets: \"" + file + "\" is a file, not a folder"},
        {"--scene '" + dir.string() + "'", "--scene: \"" + dir.string() + "\" is a folder, not a file"},
        {"--input '" + missing + "'", "--input: \"" + missing + "\" does not exist"},
    };
    for (const Case& c : cases) {
        // The prefs commands go in as they are; the rest get --headless in front, so that no case
        // needs a window.
        const std::string args = c.args.rfind("prefs", 0) == 0 ? c.args : "--headless " + c.args;
        // A case that names its own data folder must not get a second one, or the value under test
        // might not be the one judged.
        const bool namesDataDir = c.args.find("--data-dir") != std::string::npos;
        Result r = Game(args + (namesDataDir ? "" : " " + DataDir()));
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << args << "\n" << r.out;
        // Exactly one line break means the message came alone, with no help text or log lines
        // around it.
        EXPECT_EQ(testsupport::Occurrences(r.out, "\n"), 1) << args << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(dir / "data")) << "a bad value stops the run before it starts";
}

TEST_F(CommandLineTest, HugeValuesAreQuotedAsAShortPrefix) {
    std::string huge;
    while (huge.size() < 20000) huge += "0123456789";
    // The quote keeps 60 characters and adds an ellipsis. A prefix counts towards them: "5x"
    // leaves room for 58 digits, and "--bogus", with 7 characters, for 53.
    const std::string cut = "\"" + huge.substr(0, 60) + "…\"";
    struct Case {
        std::string args;
        std::string quoted;  // how the message quotes the argument or value
    };
    // In UTF-8 each é takes two bytes, so after 59 letters a cut at byte 60 would split the first
    // é; the expected quote therefore stops at 59.
    const std::string a59(59, 'a');
    const Case cases[] = {
        {"--frames " + huge, cut},
        {"--frames=" + huge, cut},
        {"--dt " + huge, cut},
        {"--seed " + huge, cut},
        {"--screen " + huge, cut},
        {"--screen 5x" + huge, "\"5x" + huge.substr(0, 58) + "…\""},
        {"--data-dir " + huge, cut},
        {"--assets " + huge, cut},
        {"--scene " + huge, cut},
        {"--input " + huge, cut},
        {"--bogus" + huge, "\"--bogus" + huge.substr(0, 53) + "…\""},
        {huge, cut},
        {"prefs --data-dir " + huge, cut},
        {"prefs " + huge + " " + DataDir(), cut},
        {"prefs set key int " + huge + " " + DataDir(), cut},
        // Cut between characters, never inside one.
        {"--seed " + a59 + "éééé", "\"" + a59 + "…\""},
    };
    for (const Case& c : cases) {
        Result r = Game((c.args.rfind("prefs", 0) == 0 ? "" : "--headless ") + c.args);
        // Failure messages show only the start of the arguments, since a case can be over 20000
        // characters long.
        const std::string label = c.args.substr(0, 30);
        EXPECT_EQ(r.code, 2) << label << "\n" << r.out;
        // Leaves room for the wording around a short quote, but not for the huge value to be
        // repeated in full anywhere.
        EXPECT_LT(r.out.size(), 300u) << label << "\n" << r.out;
        EXPECT_NE(r.out.find(c.quoted), std::string::npos) << label << "\n" << r.out;
    }
}

TEST_F(CommandLineTest, NoFramesStartsTheRunAndStopsBeforeTheFirstFrame) {
    const std::string demo = std::string(" --scene '") + CANDY_DEFAULT_ASSETS_DIR + "/scenes/Demo.json' ";
    // The empty string adds no --scene, so the run without that option is covered as well as the
    // demo scene.
    for (const std::string& scene : {std::string(), demo}) {
        std::error_code ec;
        // Clearing the folder between rounds means the files found below were made by this round's
        // run.
        fs::remove_all(dir / "data", ec);
        Result r = Game("--headless --frames 0 " + scene + DataDir());
        EXPECT_EQ(r.code, 0) << scene << "\n" << r.out;
        EXPECT_EQ(r.out, "") << scene;
        EXPECT_TRUE(fs::exists(dir / "data" / "candy-factory.log")) << scene;
        // The log must exist and yet be empty: it is created when the run starts, even if nothing
        // is ever logged.
        EXPECT_EQ(ReadFile(dir / "data" / "candy-factory.log"), "") << scene;
        EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3")) << scene;
    }
}

TEST_F(CommandLineTest, TheLogFileHoldsEachStandardErrorLinePrefixedByFrameAndGameTime) {
    // A run that logs information, warnings and errors: the build list of an empty assets folder.
    fs::create_directories(dir / "assets");
    const std::string demo = std::string(" --scene '") + CANDY_DEFAULT_ASSETS_DIR + "/scenes/Demo.json' ";
    for (const std::string& args : {"--headless --frames 120 --seed 5" + demo,
                                    "--headless --frames 3 --assets '" + (dir / "assets").string() + "'"}) {
        std::error_code ec;
        fs::remove_all(dir / "data", ec);
        Result r = Game(args + " " + DataDir());
        // Empty output would match an empty log and prove nothing.
        ASSERT_FALSE(r.out.empty()) << args;
        // Group 1 is the frame and group 3 the message. Frame and whole seconds have no leading
        // zeros, and the time has exactly three decimals: "[12] [0.200] text" gives frame 12 and
        // "text".
        const std::regex line(R"(\[(0|[1-9][0-9]*)\] \[(0|[1-9][0-9]*)\.[0-9]{3}\] (.*))");
        std::istringstream log(ReadFile(dir / "data" / "candy-factory.log"));
        std::string fromLog;
        // Starts below 0 so that a first line from frame 0 passes. Several lines may share a
        // frame, but the number must not go back.
        long lastFrame = -1;
        for (std::string text; std::getline(log, text);) {
            std::smatch m;
            // Stops the test on a mismatch, because the conversions below need a matched number.
            ASSERT_TRUE(std::regex_match(text, m, line)) << text;
            EXPECT_GE(std::stol(m[1]), lastFrame) << text;
            lastFrame = std::stol(m[1]);
            // getline drops the line break, so it is put back to rebuild the output as it was
            // printed.
            fromLog += m[3].str() + "\n";
        }
        // Comparing the whole text catches a line that is missing, extra or out of order in either
        // place.
        EXPECT_EQ(fromLog, r.out) << args;
    }
}

}  // namespace command_line_test
