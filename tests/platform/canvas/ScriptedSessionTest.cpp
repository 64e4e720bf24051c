// Recorded sessions in scripted input: the session line, frame times, pauses, screen sizes and
// the end; what is refused, with its line; and lines written that read back as they were.

#include "platform/canvas/ScriptedInput.h"
#include "tests/support/ScriptedInputErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;

namespace scripted_session_test {

// Parses small scripts held in memory, one JSON object to a line, and compares what comes out: an
// error text, a Session with its frame times and events, or the list of input steps. The first
// test goes through ParseError and needs only the message; the other two call ScriptedInput::Parse
// and look at the values. The last one starts from structs, turns them into text with
// ScriptedInput::Line and parses that, so writer and reader are held to one format. kHead has only
// the fields a session line must have and ends in a newline, so a case can append its next line
// directly.
constexpr const char* kHead = R"({"session": 1, "seed": 3, "screen": [540, 960]})"
                              "\n";

// Gives the parser's message for a text, or "(parsed)" when nothing was refused. The file name is
// passed in because each message has to repeat it.
std::string ParseError(const std::string& text) { return testsupport::ScriptedInputErrorOf(text, "rec.jsonl"); }

TEST(ScriptedSession, BrokenSessionsAreReportedWithTheirLine) {
    // A good time line for frame 0, kept apart so that a case can put it before the session line,
    // after it, or twice.
    const std::string time0 = R"({"frame": 0, "action": "time", "dt": 0.02})"
                              "\n";
    // The message is only searched for inside the whole error, so a case quotes the part that
    // matters and may leave out the line number.
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {R"({"frame": 0, "action": "time", "dt": 0.02})", "line 1: a \"time\" action belongs to a recorded session"},
        {R"({"frame": 0, "action": "quit"})", "line 1: a \"quit\" action belongs to a recorded session"},
        {time0 + kHead, "line 1: a \"time\" action belongs"},
        {R"({"frame": 0, "action": "up", "x": 1, "y": 1})"
         "\n" +
             std::string(kHead),
         "line 2: a session line must be the file's first"},
        {std::string(kHead) + kHead, "line 2: a session line must be the file's first"},
        {R"({"session": 2, "seed": 3, "screen": [540, 960]})", "line 1: \"session\" 2 is not a session format"},
        {R"({"session": 1, "screen": [540, 960]})", "line 1: the session line's \"seed\" is missing"},
        {R"({"session": 1, "seed": 3})", "line 1: the session line's \"screen\" is missing"},
        {R"({"session": 1, "seed": -3, "screen": [540, 960]})", "line 1: \"seed\" must be a whole number from 0"},
        {R"({"session": 1, "seed": 3, "screen": [540]})", "line 1: \"screen\" must be [width, height] in pixels"},
        {R"({"session": 1, "seed": 3, "screen": [0, 960]})",
         "\"screen\" must be a whole number from 1 to 16384, not 0"},
        {R"({"session": 1, "seed": 3, "screen": [540, 960], "devPanel": 1})",
         "\"devPanel\" must be true or false, not 1"},
        {R"({"session": 1, "seed": 3, "screen": [540, 960], "scene": ""})", "\"scene\" must be a scene file's name"},
        {R"({"session": 1, "seed": 3, "screen": [540, 960], "fps": 60})",
         "line 1: unknown field \"fps\" for the session line"},
        {kHead + std::string(R"({"frame": 1, "action": "time", "dt": 0.02})"),
         "line 2: the time of frame 1 where frame 0's was due (one a frame, in order)"},
        {kHead + time0 + time0, "line 3: the time of frame 0 where frame 1's was due"},
        {kHead + std::string(R"({"frame": 0, "action": "time", "dt": 1.5})"),
         "line 2: \"dt\" 1.5 is not a frame time (0 to 1 second)"},
        {kHead + std::string(R"({"frame": 0, "action": "time", "dt": -0.01})"), "\"dt\" -0.01 is not a frame time"},
        {kHead + std::string(R"({"frame": 0, "action": "time"})"), "line 2: \"dt\" is missing"},
        {kHead + std::string(R"({"frame": 0, "action": "time", "dt": 0.02, "x": 1})"),
         "unknown field \"x\" for a \"time\" action"},
        {kHead + std::string(R"({"frame": 0, "action": "screen", "width": 100})"), "line 2: \"height\" is missing"},
        {kHead + std::string(R"({"frame": 0, "action": "screen", "width": 100, "height": 99999})"),
         "\"height\" must be a whole number from 1 to 16384, not 99999"},
        {kHead + std::string(R"({"frame": 0, "action": "pause", "dt": 1})"), "unknown field \"dt\" for a \"pause\""},
        {kHead + time0 + R"({"frame": 3, "action": "quit"})",
         "line 3: the quit is at frame 3, but the session's frame times end at frame 1"},
        {kHead + time0 +
             R"({"frame": 1, "action": "quit"})"
             "\n"
             R"({"frame": 1, "action": "time", "dt": 0.02})",
         "line 4: a frame time after the quit of line 3"},
        {kHead + time0 +
             R"({"frame": 1, "action": "quit"})"
             "\n"
             R"({"frame": 1, "action": "pause"})",
         "line 4: nothing can follow the quit of line 3"},
        {kHead + std::string(R"({"frame": 5, "action": "pause"})"
                             "\n"
                             R"({"frame": 2, "action": "pause"})"),
         "line 3: frame 2 comes after frame 5: a session's lines are in frame order"},
        {kHead + std::string(R"({"frame": 0, "action": "hop"})"),
         "unknown action \"hop\" (expected down, move, up, click, axes, key, time, pause, screen or quit)"},
        {R"({"frame": 0, "action": "down", "x": 1, "y": 1, "mouse": true, "finger": 2})",
         "line 1: a pointer is the mouse or a finger, not both"},
        {R"({"frame": 0, "action": "down", "x": 1, "y": 1, "mouse": "yes"})",
         "\"mouse\" must be true or false, not \"yes\""},
    };
    for (const Case& c : cases) {
        const std::string error = ParseError(c.text);
        // Checked for every case, so an error whose expected part names no line still has to carry
        // the file name and a line number.
        EXPECT_NE(error.find("scripted input rec.jsonl, line "), std::string::npos) << c.text << "\n  gave: " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
    }
    // A session may end without its quit line (a run cut short), and hold no frames at all.
    EXPECT_EQ(ParseError(kHead + time0), "(parsed)");
    EXPECT_EQ(ParseError(kHead), "(parsed)");
}

// Mixes the kinds of line to show where each one lands: times go to frameTimes, pause, screen and
// quit go to events in file order, and only the pointer line becomes a step.
TEST(ScriptedSession, TheSessionKeepsItsFramesAndEventsApartFromTheInput) {
    const auto script = ScriptedInput::Parse(
        std::string(R"({"session": 1, "seed": 18446744073709551615, "screen": [270, 480], "autopilot": true})") + "\n" +
            R"({"frame": 0, "action": "time", "dt": 0.0166})" + "\n" +
            R"({"frame": 0, "action": "down", "x": 4, "y": 5, "mouse": true})" + "\n" +
            R"({"frame": 1, "action": "pause"})" + "\n" +
            R"({"frame": 1, "action": "screen", "width": 9, "height": 8})" + "\n" +
            R"({"frame": 1, "action": "time", "dt": 0})" + "\n" + R"({"frame": 2, "action": "quit"})",
        "rec.jsonl");
    const ScriptedInput::Session* session = script.GetSession();
    // Stops the test here on null, since the checks below read through the pointer.
    ASSERT_NE(session, nullptr);
    // This is 2^64 - 1, the largest 64-bit unsigned value. Read through a double it would round up
    // to 2^64, and a signed type could not hold it.
    EXPECT_EQ(session->seed, 18446744073709551615u);
    EXPECT_EQ(session->width, 270);
    EXPECT_EQ(session->height, 480);
    EXPECT_TRUE(session->autopilot);
    // The session line above does not mention devPanel, so this checks the default.
    EXPECT_FALSE(session->devPanel);
    ASSERT_EQ(session->frameTimes.size(), 2u);
    EXPECT_EQ(session->frameTimes[0], 0.0166f);
    // Zero is the lower end of the accepted range, so a frame that takes no time is kept as a
    // frame.
    EXPECT_EQ(session->frameTimes[1], 0.0f);
    ASSERT_EQ(session->events.size(), 3u);
    EXPECT_EQ(session->events[0].action, ScriptedInput::Action::Pause);
    EXPECT_EQ(session->events[1].size, glm::ivec2(9, 8));
    EXPECT_EQ(session->events[2].action, ScriptedInput::Action::Quit);
    // The times cover frames 0 and 1, so the session ends at frame 2.
    EXPECT_EQ(session->events[2].frame, 2);
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_TRUE(script.Steps()[0].mouse);
    // Without a session line the text is still a valid script; it simply has no session.
    EXPECT_EQ(ScriptedInput::Parse(R"({"frame": 0, "action": "up", "x": 1, "y": 1})", "plain").GetSession(), nullptr);
}

TEST(ScriptedSession, LinesWrittenReadBackAsTheSameValues) {
    using Action = ScriptedInput::Action;
    // Width and height differ, so a swap of the two would show. The autopilot flag is left alone,
    // to see that it stays false while the other flags are set.
    ScriptedInput::Session session;
    session.seed = 9;
    session.width = 333;
    session.height = 777;
    session.devPanel = true;
    session.sceneLevels = true;
    // The quotes have to be escaped when the line is written and restored when it is read.
    session.scene = "scenes/Game \"1\".json";
    std::string text = ScriptedInput::Line(session) + "\n";
    // Floats a decimal printed to 9 digits or fewer could round wrongly through a double.
    const float odd[] = {0.1f, 1.0f / 3.0f, std::nextafter(0.05f, 1.0f), 1e-7f, 0.0f, 1.0f};
    ScriptedInput::Step steps[8];
    // Writes the times of frames 0 to 5, one for each entry of odd, reusing slot 0; slots 1 to 5
    // are kept for the steps compared at the end. The steps then go back to frame 2, which must
    // parse even though the time of frame 5 stands before them.
    for (int i = 0; i < 6; ++i) {
        steps[0].action = Action::Time;
        steps[0].frame = i;
        steps[0].dt = odd[i];
        text += ScriptedInput::Line(steps[0]) + "\n";
    }
    // Designated initialisers must follow the order in which Step declares its fields, and the
    // fields not named keep their defaults. The thirds have no exact decimal form, so the
    // positions test precision as well.
    steps[1] = {.frame = 2, .action = Action::Move, .finger = 7, .position = {123.456f, -0.1f}};
    steps[2] = {.frame = 2, .action = Action::Up, .mouse = true, .position = {1.0f / 3.0f, 2.5f}};
    steps[3] = {.frame = 3, .action = Action::Axes, .position = {-1.0f / 3.0f, 0.7f}};
    steps[4] = {.frame = 3, .action = Action::Key, .key = "space", .down = true};
    steps[5] = {.frame = 4, .action = Action::Click, .finger = 2, .target = "Canvas/A \"b\""};
    for (int i = 1; i <= 5; ++i) text += ScriptedInput::Line(steps[i]) + "\n";
    // Six frame times end the session at frame 6; a quit placed later would be refused.
    text += ScriptedInput::Line(ScriptedInput::Step{.frame = 6, .action = Action::Quit}) + "\n";

    const auto read = ScriptedInput::Parse(text, "written");
    const ScriptedInput::Session* back = read.GetSession();
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(back->seed, 9u);
    EXPECT_EQ(back->width, 333);
    EXPECT_EQ(back->height, 777);
    EXPECT_TRUE(back->devPanel && back->sceneLevels && !back->autopilot);
    EXPECT_EQ(back->scene, session.scene);
    ASSERT_EQ(back->frameTimes.size(), 6u);
    // Exact comparison is intended: nextafter(0.05f, 1.0f) is the very next float after 0.05f, so
    // a single lost digit would show here.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->frameTimes[static_cast<std::size_t>(i)], odd[i]) << i;
    ASSERT_EQ(read.Steps().size(), 5u);
    // Time lines and the quit are not steps, so written step i is found at i - 1. Fields that an
    // action does not use are compared too and must come back with their defaults.
    for (int i = 1; i <= 5; ++i) {
        const auto& s = read.Steps()[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(s.action, steps[i].action) << i;
        EXPECT_EQ(s.frame, steps[i].frame) << i;
        EXPECT_EQ(s.finger, steps[i].finger) << i;
        EXPECT_EQ(s.mouse, steps[i].mouse) << i;
        EXPECT_EQ(s.position, steps[i].position) << i;
        EXPECT_EQ(s.key, steps[i].key) << i;
        EXPECT_EQ(s.down, steps[i].down) << i;
        EXPECT_EQ(s.target, steps[i].target) << i;
    }
}

}  // namespace scripted_session_test
