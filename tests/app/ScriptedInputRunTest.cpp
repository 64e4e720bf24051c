// Scripted input end to end: the executable runs a fixture scene headless, plays a script, and
// clicks its buttons; broken scripts and screen sizes stop it with exit code 2.

#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace scripted_input_run_test {

using testsupport::Occurrences;
using testsupport::RunResult;

// Runs the game executable headless on a small fixture scene with a scripted input file and reads
// the clicks, or the complaint, from its exit code and output. Play writes the script into the
// test's own folder and starts the run; the tests differ in the script and the extra words they
// hand it. The scene holds two buttons called RestartButton under different windows, which is why
// targets are given with their parent and the two click messages are counted apart.
struct ScriptedInputRun : ::testing::Test {
    fs::path dir;
    ScriptedInputRun() {
        std::random_device rd;
        // A random number in the name keeps tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("candy-input-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    ~ScriptedInputRun() override {
        std::error_code ec;
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the whole test program.
        fs::remove_all(dir, ec);
    }

    // Runs the fixture scene headless for 8 frames with `script` as the input file.
    RunResult Play(const std::string& script, const std::string& extra = "") const {
        const fs::path file = dir / "input.jsonl";
        // The temporary stream closes with this statement, so the game finds the whole script.
        std::ofstream(file) << script;
        return testsupport::RunGame("--headless --frames 8 --data-dir '" + (dir / "data").string() + "' --scene '" +
                                    CANDY_TEST_FIXTURES + "/scenes/ClickButtons.json' --input '" + file.string() +
                                    "' " + extra);
    }
};

TEST_F(ScriptedInputRun, AScriptedClickOnANamedButtonRaisesItsClickOnEveryScreenSize) {
    // The empty string leaves the screen size at its default. A named target needs no pixels, so
    // one script serves every size.
    for (const char* screen : {"", "--screen 540x960", "--screen 1440x2560", "--screen 1920x1080"}) {
        const RunResult r = Play(R"({"frame": 3, "action": "click", "target": "GameWindow/RestartButton"})", screen);
        EXPECT_EQ(r.code, 0) << screen << "\n" << r.out;
        EXPECT_EQ(Occurrences(r.out, "GameWindow restart clicked"), 1) << screen << "\n" << r.out;
        EXPECT_EQ(Occurrences(r.out, "LosingWindow restart clicked"), 0) << screen << "\n" << r.out;
    }
}

TEST_F(ScriptedInputRun, FingersPressWherePixelsSay) {
    // The losing window's button is 150 units below the top edge: (540, 1770) on a 1080x1920 screen.
    const RunResult pressed = Play(R"({"frame": 1, "action": "down", "x": 540, "y": 1770}
{"frame": 2, "action": "move", "x": 560, "y": 1780}
{"frame": 4, "action": "up", "x": 560, "y": 1780}
)");
    EXPECT_EQ(pressed.code, 0) << pressed.out;
    // The finger moved 20 pixels right and 10 up before lifting; still on the button, it counts as
    // a click.
    EXPECT_EQ(Occurrences(pressed.out, "LosingWindow restart clicked"), 1) << pressed.out;
    // Released off the button: no click.
    const RunResult dragged = Play(R"({"frame": 1, "action": "down", "x": 540, "y": 1770}
{"frame": 2, "action": "up", "x": 540, "y": 900}
)");
    EXPECT_EQ(dragged.code, 0) << dragged.out;
    // Counts the bare word, so a click on either window's button would fail this.
    EXPECT_EQ(Occurrences(dragged.out, "clicked"), 0) << dragged.out;
}

TEST_F(ScriptedInputRun, ABrokenScriptStopsTheRunWithCode2NamingItsLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"{\"frame\": 1, \"action\": \"down\", \"x\": 1, \"y\": 2}\n{\"frame\": 2, \"action\": \"down\", \"x\": }\n",
         "input.jsonl, line 2: not valid JSON"},
        {"{\"frame\": 1, \"action\": \"tap\", \"x\": 1, \"y\": 2}\n", "input.jsonl, line 1: unknown action \"tap\""},
        {"\n{\"frame\": 2, \"action\": \"click\", \"target\": \"RestartButton\"}\n",
         "input.jsonl, line 2: click target \"RestartButton\" names 2 objects: Canvas/GameWindow/RestartButton, "
         "Canvas/LosingWindow/RestartButton"},
        {"{\"frame\": 0, \"action\": \"click\", \"target\": \"GameWindow/Nothing\"}\n",
         "input.jsonl, line 1: click target \"GameWindow/Nothing\" names no active object"},
    };
    for (const Case& c : cases) {
        const RunResult r = Play(c.script);
        EXPECT_EQ(r.code, 2) << c.script << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << "\n" << r.out;
    }
}

TEST_F(ScriptedInputRun, AScreenSizeThatIsNotWidthByHeightStopsTheRunWithCode2) {
    // A missing half, letters, a zero, a negative, a side that is too large and a third number.
    // The script is empty, so the complaint has to come from the size.
    for (const char* bad : {"1080", "1080x", "x1920", "axb", "0x1920", "1080x-5", "99999x100", "10x10x10"}) {
        const RunResult r = Play("", std::string("--screen ") + bad);
        EXPECT_EQ(r.code, 2) << bad << "\n" << r.out;
        EXPECT_NE(r.out.find("--screen"), std::string::npos) << bad << "\n" << r.out;
    }
}

}  // namespace scripted_input_run_test
