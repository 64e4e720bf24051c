// Scripted input: reading the JSON lines, playing each action at the start of its frame, and
// finding click targets by path.

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScriptedInput.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "tests/support/ScriptedInputErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace scripted_input_test {

// These tests cover a script's whole life: JSON lines are parsed into steps ordered by frame, the
// script is attached to a World, and its steps are fed to Input as that World ticks. Faults in the
// text surface while parsing, as exceptions that name the source and line, and this helper turns
// them into a string, or "(parsed)" when there is none. Click targets are looked up only when
// their frame plays, so a bad target stops a running script and is read through Failed and Error.
// The click tests build two windows with equally named buttons to exercise that lookup.
std::string ParseError(const std::string& text) { return testsupport::ScriptedInputErrorOf(text, "play.jsonl"); }

TEST(ScriptedInputParse, BrokenLinesAreReportedWithTheirLineNumber) {
    // A valid line to put in front of a broken one, so that the reported line number has to be 2
    // and not simply 1.
    const std::string good = R"({"frame": 1, "action": "down", "x": 1, "y": 2})";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {good + "\n" + R"({"frame": 2, "action": "down" "x": 1})", "play.jsonl, line 2: not valid JSON: "},
        {"\n\n" + std::string(R"({"frame": 1, "action": "jump"})"),
         "line 3: unknown action \"jump\" (expected down, move, up, click, axes or key)"},
        {R"({"action": "down", "x": 1, "y": 2})", "line 1: \"frame\" is missing"},
        {R"({"frame": -3, "action": "up", "x": 1, "y": 2})", "\"frame\" must be a whole number of at least 0, not -3"},
        {R"({"frame": 1.5, "action": "up", "x": 1, "y": 2})",
         "\"frame\" must be a whole number of at least 0, not 1.5"},
        {R"({"frame": 1, "action": 4})", "\"action\" must be a string, not number"},
        {R"({"frame": 1, "action": "move", "x": "left", "y": 2})", "\"x\" must be a number, not string"},
        {R"({"frame": 1, "action": "move", "x": 1})", "\"y\" is missing"},
        {R"({"frame": 1, "action": "down", "x": 1, "y": 2, "z": 3})", "unknown field \"z\" for a \"down\" action"},
        {R"({"frame": 1, "action": "down", "x": 1, "y": 2, "finger": -1})", "\"finger\" must be a whole number"},
        {R"({"frame": 1, "action": "axes", "x": 1.5, "y": 0})", "axes (1.5, 0) lie outside [-1, 1]"},
        {R"({"frame": 1, "action": "key", "key": "W", "down": true})", "\"key\" \"W\" is not a key name"},
        {R"({"frame": 1, "action": "key", "key": "w"})", "\"down\" is missing"},
        {R"({"frame": 1, "action": "key", "key": "w", "down": 1})", "\"down\" must be true or false, not 1"},
        {R"({"frame": 1, "action": "click", "target": ""})", "\"target\" must be an object's path, not \"\""},
        {R"([1, 2])", "line 1: expected an object, got array"},
        // Numbers no double, float or whole number of the script can hold.
        {good + "\n" + R"({"frame": 1, "action": "down", "x": 1e999, "y": 2})",
         "line 2: not valid JSON: number overflow at line 1, column 37: 1e999 is too large for a double"},
        {R"({"frame": 1, "action": "down", "x": 1, "y": -1e300})", "line 1: \"y\" -1e+300 is out of range"},
        {R"({"frame": 9223372036854775808, "action": "up", "x": 1, "y": 2})",
         "line 1: \"frame\" 9223372036854775808 is too large (at most 9223372036854775807)"},
        {R"({"frame": 1, "action": "up", "x": 1, "y": 2, "finger": 18446744073709551615})",
         "line 1: \"finger\" 18446744073709551615 is too large"},
        {R"({"frame": 1, "action": "click", "target": ["GameWindow"]})",
         "\"target\" must be an object's path, not an array"},
    };
    for (const Case& c : cases) {
        // The expected text is looked up as a part of the message, so a case checks the source
        // name or line number only where it spells them out.
        const std::string error = ParseError(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
    }
    EXPECT_EQ(ParseError(good + "\n\n  \n" + good + "\n"), "(parsed)");  // blank lines are skipped

    // No line has been read when the file cannot be opened, so this message names the path without
    // a line number.
    const auto missing = ::testing::TempDir() + "no-such-script.jsonl";
    try {
        ScriptedInput::Load(missing);
        // Without this, a Load that throws nothing would let the test pass unnoticed.
        ADD_FAILURE() << "a missing file loads";
    } catch (const ScriptedInputError& e) {
        EXPECT_EQ(std::string(e.what()), "scripted input " + missing + ": cannot be read");
    }
}

TEST(ScriptedInputParse, HugeAndDeepValuesGiveShortMessages) {
    // A value nested far deeper than any script needs is refused before anything walks it.
    const std::string deep =
        "{\"frame\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"action\": \"up\"}";
    // The text before the brackets takes 10 columns, and the outer object is already level 1. The
    // 511th bracket reaches level 512, so the 512th, at column 10 + 512 = 522, is the one refused.
    EXPECT_NE(ParseError(deep).find("play.jsonl, line 1: not valid JSON: nesting too deep at line 1, column 522: more "
                                    "than 512 levels of arrays and objects"),
              std::string::npos)
        << ParseError(deep).substr(0, 200);
    // 400 arrays inside one object make 401 levels, below the limit of 512. The line therefore
    // parses, and the type check on "y" is what rejects it.
    EXPECT_EQ(ParseError("{\"frame\": 1, \"action\": \"up\", \"x\": 1, \"y\": " + std::string(400, '[') +
                         std::string(400, ']') + "}"),
              "scripted input play.jsonl, line 1: \"y\" must be a number, not array");

    // One mebibyte of a single-byte character, so the cut after 60 bytes cannot fall inside a
    // character.
    const std::string huge(1 << 20, 'a');
    struct Case {
        std::string text;
        std::string start;  // the message up to the excerpt, which is 60 bytes and "…"
    };
    // The last case leaves its string and object unclosed, so the message comes from the JSON
    // parser and not from a field check. Its exact column is left out of the expected text.
    const Case cases[] = {
        {R"({"frame": 1, "action": ")" + huge + R"("})", "line 1: unknown action \"" + huge.substr(0, 60) + "…\""},
        {R"({"frame": 1, "action": "down", ")" + huge + R"(": 1})",
         "line 1: unknown field \"" + huge.substr(0, 60) + "…\""},
        {R"({"frame": ")" + huge + R"("})",
         "line 1: \"frame\" must be a whole number of at least 0, not \"" + huge.substr(0, 60) + "…\""},
        {R"({"frame": 1, "action": "key", "key": ")" + huge + R"(", "down": true})",
         "line 1: \"key\" \"" + huge.substr(0, 60) + "…\""},
        {R"({"frame": 1, "action": "up", "x": ")" + huge, "line 1: not valid JSON: parse error at line 1, column "},
    };
    for (const Case& c : cases) {
        const std::string error = ParseError(c.text);
        EXPECT_NE(error.find(c.start), std::string::npos) << error.substr(0, 300);
        // The search above proves only how the message begins. This bound shows that the rest of
        // it does not carry the huge value along.
        EXPECT_LT(error.size(), 400u) << error.substr(0, 300);
    }
}

TEST(ScriptedInputPlay, ActionsApplyAtTheStartOfTheirFramesCountedFromAttach) {
    World world;
    // Frames played before Attach must not count. If the script counted from the World's first
    // tick, its frames 0 to 3 would already be over.
    for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);  // the script's frame 0 is the next one
    // The lines are out of frame order on purpose: the first belongs to frame 2, and the finger
    // goes down only on the second.
    auto script = ScriptedInput::Parse(R"({"frame": 2, "action": "up", "x": 30, "y": 40}
{"frame": 0, "action": "down", "x": 10, "y": 20}
{"frame": 1, "action": "move", "x": 30, "y": 40}
{"frame": 1, "action": "key", "key": "w", "down": true}
{"frame": 2, "action": "axes", "x": 0.5, "y": -1}
{"frame": 3, "action": "key", "key": "w", "down": false}
)",
                                       "play.jsonl");
    ASSERT_EQ(script.Steps().size(), 6u);
    EXPECT_EQ(script.Steps().front().line, 2) << "ordered by frame, keeping their lines";
    script.Attach(world);

    struct Frame {
        TouchPhase phase;
        glm::vec2 position;
        bool wDown;
        glm::vec2 axes;
    };
    // Frame 2 sets the stick to (0.5, -1) while "w" still pushes up by 1, so the vertical axis is
    // 1 - 1 = 0. wDown is the press edge, true in frame 1 alone although the key stays held.
    const Frame frames[] = {
        {TouchPhase::Began, {10, 20}, false, {0, 0}},
        {TouchPhase::Moved, {30, 40}, true, {0, 1}},
        {TouchPhase::Ended, {30, 40}, false, {0.5f, 0}},  // the stick's -1 cancels the held key
    };
    for (const Frame& f : frames) {
        world.Tick(1.0f / 60.0f);
        // The count is still 1 in the last of these frames, because a lifted finger stays listed
        // as Ended for that frame.
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, f.phase);
        EXPECT_EQ(Input::GetTouch(0).position, f.position);
        EXPECT_EQ(Input::GetKeyDown("w"), f.wDown);
        EXPECT_EQ(glm::vec2(Input::Horizontal(), Input::Vertical()), f.axes);
    }
    // Frames 0 to 2 have used five of the six steps; the key release in frame 3 is left.
    EXPECT_EQ(script.Pending(), 1u);
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetKeyUp("w"));
    // Stick axes stay until they are set again, so with "w" released the -1 from frame 2 shows in
    // full.
    EXPECT_EQ(Input::Vertical(), -1.0f);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_FALSE(script.Failed());
}

// Canvas/GameWindow/RestartButton and Canvas/LosingWindow/RestartButton, side by side.
struct ScriptedClick : ::testing::Test {
    World world;
    // The reference is initialized from world, so world has to be declared before it.
    SceneObject& canvas = world.CreateObject("Canvas");
    int gameClicks = 0, losingClicks = 0;

    ScriptedClick() {
        Screen::SetSize(1080, 1920);
        canvas.AddComponent<Canvas>();
        AddButton("GameWindow", {300, 960}, gameClicks);
        AddButton("LosingWindow", {800, 960}, losingClicks);
        // An object that exists but is inactive, for the lookups that must not find it.
        world.CreateObject("Hidden", &canvas.GetTransform()).SetActive(false);
    }
    // Both windows stretch over the whole canvas and overlap completely, yet they carry no Image,
    // so neither takes the other's presses. The button is anchored to the lower left corner, which
    // makes its anchored position an offset from there.
    void AddButton(const char* window, glm::vec2 at, int& clicks) {
        auto& w = world.CreateObject(window, &canvas.GetTransform());
        auto* wr = w.AddComponent<RectTransform>();
        wr->SetAnchorMin({0, 0});
        wr->SetAnchorMax({1, 1});
        wr->SetSizeDelta({0, 0});
        auto& b = world.CreateObject("RestartButton", &w.GetTransform());
        auto* r = b.AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetAnchoredPosition(at);
        b.AddComponent<Image>();
        // The counter is captured by reference, so it has to be a variable that lives as long as
        // the button can be clicked; the fixture's members do.
        b.AddComponent<Button>()->OnClick.Subscribe([&clicks] { ++clicks; });
    }
    std::vector<std::string> Targets(const char* path) const {
        std::vector<std::string> out;
        // Paths are returned in the order found, so the comparisons also notice an extra or
        // repeated match.
        for (auto* o : ScriptedInput::FindTargets(world, path)) out.push_back(o->Path());
        return out;
    }
};

using Paths = std::vector<std::string>;

TEST_F(ScriptedClick, ClickTargetsArePathsOrEndingsOfWholeNames) {
    EXPECT_EQ(Targets("GameWindow/RestartButton"), Paths{"Canvas/GameWindow/RestartButton"});
    EXPECT_EQ(Targets("Canvas/GameWindow/RestartButton"), Paths{"Canvas/GameWindow/RestartButton"});
    // The lookup itself returns every match and treats two as no error. Only playing a click
    // demands exactly one.
    EXPECT_EQ(Targets("RestartButton"),
              (Paths{"Canvas/GameWindow/RestartButton", "Canvas/LosingWindow/RestartButton"}));
    EXPECT_EQ(Targets("tartButton"), Paths{}) << "a part of a name is no name";
    // This is an ending of both path strings, but "Window" is not a whole object name, so matching
    // by characters alone would wrongly find two.
    EXPECT_EQ(Targets("Window/RestartButton"), Paths{});
    EXPECT_EQ(Targets("Canvas"), Paths{"Canvas"});
    EXPECT_EQ(Targets("Hidden"), Paths{}) << "inactive objects cannot be clicked";
}

TEST_F(ScriptedClick, AClickPressesTheCentreOfItsTargetAndAFaultyTargetStopsTheScript) {
    auto script = ScriptedInput::Parse(R"({"frame": 0, "action": "click", "target": "GameWindow/RestartButton"}
{"frame": 1, "action": "click", "target": "LosingWindow/RestartButton", "finger": 2}
{"frame": 2, "action": "click", "target": "GameWindow/RestartButton"}
{"frame": 3, "action": "click", "target": "RestartButton"}
{"frame": 4, "action": "click", "target": "GameWindow/RestartButton"}
)",
                                       "play.jsonl");
    script.Attach(world);
    // A single tick completes the click, press and release included, so the button has counted it
    // by the time the tick returns.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(gameClicks, 1);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(losingClicks, 1);

    // The click goes through hit testing: whatever covers the button takes it.
    auto& over = world.CreateObject("Over");
    // The higher sorting order puts this canvas above the first one, and its full-screen Image
    // covers both buttons.
    over.AddComponent<Canvas>()->SetSortingOrder(1);
    auto& blocker = world.CreateObject("Blocker", &over.GetTransform());
    auto* r = blocker.AddComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    blocker.AddComponent<Image>();
    // The target is still found and pressed, so the script carries on; the press simply lands on
    // the blocker and the count stays at 1.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(gameClicks, 1);

    // Capturing starts before the tick that plays the ambiguous click, as the fault is logged
    // during that tick.
    CaptureLog log;
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(script.Failed());
    const std::string expected =
        "scripted input play.jsonl, line 4: click target \"RestartButton\" names 2 objects: "
        "Canvas/GameWindow/RestartButton, Canvas/LosingWindow/RestartButton";
    EXPECT_EQ(script.Error(), expected);
    EXPECT_EQ(log.Count(expected), 1);
    world.Tick(1.0f / 60.0f);
    // The step left over is the click for frame 4, whose own target would have been valid.
    EXPECT_EQ(script.Pending(), 1u) << "nothing plays after a fault";

    // The line parses, because whether a target exists is checked only when it plays. Frame 0 of
    // this script is the next tick, however many ticks the World has already run.
    auto missing = ScriptedInput::Parse(R"({"frame": 0, "action": "click", "target": "Hidden"})", "other.jsonl");
    missing.Attach(world);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(missing.Error(), "scripted input other.jsonl, line 1: click target \"Hidden\" names no active object");

    // A click target of megabytes is quoted by its start.
    const std::string huge(4u << 20, 'x');
    // The target is a well-formed string, so its 4 MiB pass parsing and the shortening has to
    // happen in the message built while playing.
    auto big = ScriptedInput::Parse(R"({"frame": 0, "action": "click", "target": ")" + huge + "\"}", "big.jsonl");
    big.Attach(world);
    world.Tick(1.0f / 60.0f);
    // The comparison covers the whole message, so nothing of the target beyond its first 60 bytes
    // can appear in it.
    EXPECT_EQ(big.Error(),
              "scripted input big.jsonl, line 1: click target \"" + huge.substr(0, 60) + "…\" names no active object");
}

}  // namespace scripted_input_test
