// Recorded sessions: any text is read as a session (or a plain script) or refused with a short
// message naming its line; a session read is written back line by line and reads as the same,
// then replayed for a few of its frames the way a run does.

#include "platform/canvas/ScriptedInput.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cmath>
#include <optional>
#include <string>

namespace recorded_session_fuzz {

using platform::ScriptedInput;

// Parses the input, checks the session's bounds, writes it out again with Written, parses that
// text and compares the two, then plays the first frames in a world. The order matters: the bounds
// and event order checked first are what Written and the playback rely on, since both move through
// the events with one index that only goes forward. Refusals of the input end the run early, while
// a refusal of the text written back is a failure.
constexpr std::size_t kLongestMessage = 1024;
constexpr std::size_t kFramesPlayed = 4;

// Compares floats exactly, so positions, sizes and times have to survive the trip through text
// without any loss.
bool Same(const ScriptedInput::Step& a, const ScriptedInput::Step& b) {
    return a.frame == b.frame && a.action == b.action && a.finger == b.finger && a.mouse == b.mouse &&
           a.position == b.position && a.target == b.target && a.key == b.key && a.down == b.down && a.dt == b.dt &&
           a.size == b.size;
}

// The file a recorder would write for what `script` holds.
std::string Written(const ScriptedInput& script) {
    // The script must hold a session; the target returns early for one that does not.
    const ScriptedInput::Session& session = *script.GetSession();
    std::string text = ScriptedInput::Line(session) + "\n";
    std::size_t event = 0;
    for (std::size_t frame = 0; frame < session.frameTimes.size(); ++frame) {
        // Events go before the time line of their frame. With three frame times and events at
        // frames 0 and 2, the order is event 0, time 0, time 1, event 2, time 2.
        for (; event < session.events.size() && session.events[event].frame <= static_cast<std::int64_t>(frame);
             ++event)
            text += ScriptedInput::Line(session.events[event]) + "\n";
        ScriptedInput::Step time;
        time.action = ScriptedInput::Action::Time;
        time.frame = static_cast<std::int64_t>(frame);
        time.dt = session.frameTimes[frame];
        text += ScriptedInput::Line(time) + "\n";
    }
    // Writes the events past the last frame time, such as a quit at frame 3 of a session with
    // three times, which the loop above never reaches.
    for (; event < session.events.size(); ++event) text += ScriptedInput::Line(session.events[event]) + "\n";
    for (const auto& step : script.Steps()) text += ScriptedInput::Line(step) + "\n";
    return text;
}

}  // namespace recorded_session_fuzz

CANDY_FUZZ_TARGET(RecordedSession) {
    using namespace recorded_session_fuzz;
    candyfuzz::FreshProcess process;
    // Optional, so that the script can be made inside the try and used after it.
    std::optional<ScriptedInput> script;
    try {
        script.emplace(ScriptedInput::Parse(input, "fuzz.jsonl"));
    } catch (const platform::ScriptedInputError& e) {
        candyfuzz::Expect(std::string_view(e.what()).starts_with("scripted input fuzz.jsonl, line "),
                          "a refusal without its line");
        candyfuzz::Expect(std::string_view(e.what()).size() <= kLongestMessage, "a refusal of more than 1 KB");
        return;
    }
    const ScriptedInput::Session* session = script->GetSession();
    if (!session) return;  // a plain script: the ScriptedInput target's
    candyfuzz::Expect(session->width >= 1 && session->height >= 1, "a screen without pixels");
    for (float dt : session->frameTimes) candyfuzz::Expect(dt >= 0.0f && dt <= 1.0f, "a frame time out of range");
    for (std::size_t i = 0; i < session->events.size(); ++i) {
        const auto& e = session->events[i];
        // Several events may share a frame; only a step back fails.
        candyfuzz::Expect(i == 0 || session->events[i - 1].frame <= e.frame, "events out of frame order");
        // A quit must be the last event and its frame equals the number of frame times: with three
        // times, frames 0 to 2 run and the quit is at 3.
        if (e.action == ScriptedInput::Action::Quit)
            candyfuzz::Expect(
                i + 1 == session->events.size() && e.frame == static_cast<std::int64_t>(session->frameTimes.size()),
                "a quit that is not the end");
    }

    // Written back, it reads as the same session and steps.
    const std::string written = Written(*script);
    std::optional<ScriptedInput> again;
    try {
        again.emplace(ScriptedInput::Parse(written, "written.jsonl"));
    } catch (const platform::ScriptedInputError& e) {
        // This throws, so the code below is reached only with again filled.
        candyfuzz::Expect(false, std::string("a session written back is refused: ") + e.what());
    }
    const ScriptedInput::Session* back = again->GetSession();
    // back is tested first, so a text that reads as a plain script fails here without a null
    // access. Comparing the sizes here also keeps the indexed loops below in range.
    candyfuzz::Expect(back && back->seed == session->seed && back->width == session->width &&
                          back->height == session->height && back->devPanel == session->devPanel &&
                          back->sceneLevels == session->sceneLevels && back->autopilot == session->autopilot &&
                          back->scene == session->scene && back->frameTimes == session->frameTimes &&
                          back->events.size() == session->events.size() &&
                          again->Steps().size() == script->Steps().size(),
                      "a session written back reads differently");
    for (std::size_t i = 0; i < session->events.size(); ++i)
        candyfuzz::Expect(Same(back->events[i], session->events[i]), "an event written back reads differently");
    for (std::size_t i = 0; i < script->Steps().size(); ++i)
        candyfuzz::Expect(Same(again->Steps()[i], script->Steps()[i]), "a step written back reads differently");

    // A few frames as a replay runs them: the screen, the recorded times, the input.
    platform::World world;
    // The screen size is process-wide; the destructor of process puts the default back.
    platform::Screen::SetSize(session->width, session->height);
    script->Attach(world);
    std::size_t event = 0;
    // Stops after kFramesPlayed frames, at the end of a shorter session, or as soon as the script
    // reports a failure.
    for (std::size_t frame = 0; frame < session->frameTimes.size() && frame < kFramesPlayed && !script->Failed();
         ++frame) {
        // Size changes are applied before the tick, so a frame runs at the size recorded for it.
        // Other events are passed over by this loop, yet still move the index on.
        for (; event < session->events.size() && session->events[event].frame <= static_cast<std::int64_t>(frame);
             ++event)
            if (session->events[event].action == ScriptedInput::Action::Screen)
                platform::Screen::SetSize(session->events[event].size.x, session->events[event].size.y);
        world.Tick(session->frameTimes[frame]);
    }
    // Holds for a script that did not fail too, and bounds the message of one that did.
    candyfuzz::Expect(script->Error().size() <= kLongestMessage, "an error of more than 1 KB");
}
