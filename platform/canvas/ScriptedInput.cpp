/*
 * Reads a text of JSON lines into input steps and feeds them to Input frame by frame. Parse checks
 * the lines as it goes and splits them: input steps go into State::steps, while time, pause,
 * screen and quit lines go into the Session, which the run itself has to act on. Attach hooks a
 * world's frame start, and from then on RunFrame applies the steps that are due. The object and
 * the hook share one State, so playback goes on after the ScriptedInput is gone. A fault in the
 * text throws, but a click that finds no single target during play sets a flag that stops
 * playback.
 */
#include "platform/canvas/ScriptedInput.h"

#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/FieldReader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>

namespace platform {

using nlohmann::json;
using nlohmann::ordered_json;

struct ScriptedInput::State {
    std::string name;
    std::vector<Step> steps;  // by frame, file order within a frame
    std::optional<Session> session;
    // Index of the first step not yet applied. It only grows, and RunFrame stops it at
    // steps.size().
    std::size_t next = 0;
    // The world's frame count when Attach ran. Script frames are counted from here, so a script
    // attached at count 100 sees count 112 as its frame 12.
    std::int64_t firstFrame = 0;
    bool attached = false;
    bool failed = false;
    std::string error;

    // Ends playback for good: nothing resets failed, so RunFrame applies no further step and error
    // keeps this one message.
    void Fail(const Step& step, const std::string& message) {
        error = fmt::format("scripted input {}, line {}: {}", name, step.line, message);
        failed = true;
        Log::Error(error);
    }
    void RunFrame(const World& world);
    void Apply(const World& world, const Step& step);
};

namespace {

// Checks and converts the fields of one line, throwing ScriptedInputError with the file's name and
// the line when one is wrong. It refers to the name without owning it, so it must not outlive that
// string; in Parse this is State::name.
struct LineReader {
    const std::string& name;
    int line;

    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptedInputError(fmt::format("scripted input {}, line {}: {}", name, line, message));
    }
    // For fields that must be there. The reference points into j, so it is good only as long as
    // the parsed line is.
    const json& Field(const json& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) Fail(fmt::format("\"{}\" is missing", key));
        return *it;
    }
    float Number(const json& j, const char* key) const {
        const json& v = Field(j, key);
        // The type is tested first because get<double>() on a string or an object would throw the
        // JSON library's own error, which names neither file nor line.
        if (!v.is_number()) Fail(fmt::format("\"{}\" must be a number, not {}", key, v.type_name()));
        // Checked before the conversion: one that overflows is undefined.
        if (std::abs(v.get<double>()) > std::numeric_limits<float>::max())
            Fail(fmt::format("\"{}\" {} is out of range", key, ShortJson(v)));
        return v.get<float>();
    }
    // Returns the value itself, not a field of an object, so callers can check optional fields
    // they found on their own. The library stores 5 as unsigned and -1 as signed, which is why the
    // sign is tested on signed values only. 2.0 is stored as a float and is refused.
    std::int64_t Whole(const json& v, const char* key) const {
        if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<std::int64_t>() < 0))
            Fail(fmt::format("\"{}\" must be a whole number of at least 0, not {}", key, ShortJson(v)));
        // Taken as a signed number, 2^63 and more would wrap around.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxWhole))
            Fail(fmt::format("\"{}\" {} is too large (at most {})", key, ShortJson(v), kMaxWhole));
        return v.get<std::int64_t>();
    }
    // A whole number from `low` to `high`.
    std::int64_t Between(const json& v, const char* key, std::int64_t low, std::int64_t high) const {
        // The unsigned comparison must come before the signed ones: 18446744073709551615 read as a
        // signed number would be -1 and could pass for a small value. It casts high to unsigned,
        // so high must not be negative.
        const bool fits = v.is_number_integer() &&
                          (!v.is_number_unsigned() || v.get<std::uint64_t>() <= static_cast<std::uint64_t>(high)) &&
                          v.get<std::int64_t>() >= low && v.get<std::int64_t>() <= high;
        if (!fits)
            Fail(fmt::format("\"{}\" must be a whole number from {} to {}, not {}", key, low, high, ShortJson(v)));
        return v.get<std::int64_t>();
    }
    bool Flag(const json& v, const char* key) const {
        if (!v.is_boolean()) Fail(fmt::format("\"{}\" must be true or false, not {}", key, ShortJson(v)));
        return v.get<bool>();
    }
    // Refuses a field the action does not use, so a misspelt optional field such as "fingr" is an
    // error and not silently the default. The comparison is by content, as it.key() is a
    // std::string.
    void OnlyKeys(const json& j, const std::string& action, std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
                Fail(fmt::format("unknown field \"{}\" for a \"{}\" action", Excerpt(it.key()), action));
        }
    }

    static constexpr std::int64_t kMaxWhole = std::numeric_limits<std::int64_t>::max();
};

// Upper limit in pixels for both sides of a screen, in the session line and in screen actions
// alike. It also keeps the casts from 64 bits to int lossless.
constexpr int kLargestScreen = 16384;
// The pointer id that mouse steps use towards Input. Script fingers run from 0 to 1000, so the two
// cannot collide.
constexpr int kMousePointer = -1;

// Goes through the keys present instead of looking up the known ones, so that an unknown field
// ends in the last branch and fails. Optional fields that are absent keep the Session's defaults.
ScriptedInput::Session ReadSession(const LineReader& r, const json& j) {
    ScriptedInput::Session session;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "session") {
            if (!v.is_number_integer() || v.get<std::int64_t>() != 1)
                r.Fail(fmt::format("\"session\" {} is not a session format this game reads (1)", ShortJson(v)));
        } else if (key == "seed") {
            // Does not use Whole, because a seed may take the full unsigned range and Whole stops
            // at 2^63 - 1. A literal above 2^64 - 1 is stored by the library as a float, so the
            // integer test refuses it.
            if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<std::int64_t>() < 0))
                r.Fail(fmt::format("\"seed\" must be a whole number from 0 to 18446744073709551615, not {}",
                                   ShortJson(v)));
            session.seed = v.get<std::uint64_t>();
        } else if (key == "screen") {
            // The size has to be known before v[0] and v[1] are read, since indexing a const array
            // past its end is undefined.
            if (!v.is_array() || v.size() != 2)
                r.Fail(fmt::format("\"screen\" must be [width, height] in pixels, not {}", ShortJson(v)));
            session.width = static_cast<int>(r.Between(v[0], "screen", 1, kLargestScreen));
            session.height = static_cast<int>(r.Between(v[1], "screen", 1, kLargestScreen));
        } else if (key == "devPanel") {
            session.devPanel = r.Flag(v, "devPanel");
        } else if (key == "sceneLevels") {
            session.sceneLevels = r.Flag(v, "sceneLevels");
        } else if (key == "autopilot") {
            session.autopilot = r.Flag(v, "autopilot");
        } else if (key == "scene") {
            if (!v.is_string() || v.get<std::string>().empty())
                r.Fail(fmt::format("\"scene\" must be a scene file's name, not {}", ShortJson(v)));
            session.scene = v.get<std::string>();
        } else {
            r.Fail(fmt::format("unknown field \"{}\" for the session line", Excerpt(key)));
        }
    }
    // Required fields are checked by presence, not by value: the defaults, seed 0 and a 1 by 1
    // screen, are also valid input, so the finished Session could not show that they were missing.
    if (!j.contains("seed")) r.Fail("the session line's \"seed\" is missing");
    if (!j.contains("screen")) r.Fail("the session line's \"screen\" is missing");
    return session;
}

// Reads the fields that every step has, then lets the branch for the action name its allowed keys
// and fill in its own part of the Step; the rest keeps its defaults. The session argument tells
// whether a session line has been read already, which decides if time, pause, screen and quit are
// accepted.
ScriptedInput::Step ReadStep(const LineReader& r, const json& j, bool session) {
    using Action = ScriptedInput::Action;
    ScriptedInput::Step s;
    s.line = r.line;
    s.frame = r.Whole(r.Field(j, "frame"), "frame");
    const json& action = r.Field(j, "action");
    if (!action.is_string()) r.Fail(fmt::format("\"action\" must be a string, not {}", action.type_name()));
    const std::string a = action.get<std::string>();

    // Reads the optional finger and leaves it at 0 when absent. The limit is checked while the
    // value is still 64 bits wide, so the cast to int cannot cut it.
    auto finger = [&] {
        if (auto it = j.find("finger"); it != j.end()) {
            const std::int64_t f = r.Whole(*it, "finger");
            if (f > 1000) r.Fail(fmt::format("\"finger\" {} is not a finger id (0 to 1000)", f));
            s.finger = static_cast<int>(f);
        }
    };
    // Parse relies on this check: it dereferences the session for these four actions without
    // testing it again.
    const bool sessionOnly = a == "time" || a == "pause" || a == "screen" || a == "quit";
    if (sessionOnly && !session)
        r.Fail(fmt::format("a \"{}\" action belongs to a recorded session, whose first line is its session line", a));
    if (a == "down" || a == "move" || a == "up") {
        r.OnlyKeys(j, a, {"frame", "action", "x", "y", "finger", "mouse"});
        s.action = a == "down" ? Action::Down : a == "move" ? Action::Move : Action::Up;
        s.position = {r.Number(j, "x"), r.Number(j, "y")};
        finger();
        if (auto it = j.find("mouse"); it != j.end()) {
            s.mouse = r.Flag(*it, "mouse");
            // Only "mouse": true excludes a finger. A line with "mouse": false and a finger is a
            // plain finger step.
            if (s.mouse && j.contains("finger")) r.Fail("a pointer is the mouse or a finger, not both");
        }
    } else if (a == "click") {
        r.OnlyKeys(j, a, {"frame", "action", "target", "finger"});
        s.action = Action::Click;
        const json& target = r.Field(j, "target");
        if (!target.is_string() || target.get<std::string>().empty())
            r.Fail(fmt::format("\"target\" must be an object's path, not {}", ShortJson(target)));
        s.target = target.get<std::string>();
        finger();
    } else if (a == "axes") {
        r.OnlyKeys(j, a, {"frame", "action", "x", "y"});
        s.action = Action::Axes;
        s.position = {r.Number(j, "x"), r.Number(j, "y")};
        // Each axis is limited on its own, so a diagonal of (1, 1) is accepted although its length
        // is about 1.41.
        if (std::abs(s.position.x) > 1.0f || std::abs(s.position.y) > 1.0f)
            r.Fail(fmt::format("axes ({}, {}) lie outside [-1, 1]", s.position.x, s.position.y));
    } else if (a == "key") {
        r.OnlyKeys(j, a, {"frame", "action", "key", "down"});
        s.action = Action::Key;
        const json& key = r.Field(j, "key");
        // Input decides which names are keys. The list in the message is separate text, so a
        // change to the accepted names has to be made there too.
        if (!key.is_string() || !Input::IsKeyName(key.get<std::string>()))
            r.Fail(
                fmt::format("\"key\" {} is not a key name (a to z, 0 to 9, up, down, left, right, space, "
                            "enter, escape, tab, backspace, shift, ctrl, alt)",
                            ShortJson(key)));
        s.key = key.get<std::string>();
        const json& down = r.Field(j, "down");
        if (!down.is_boolean()) r.Fail(fmt::format("\"down\" must be true or false, not {}", ShortJson(down)));
        s.down = down.get<bool>();
    } else if (a == "time") {
        r.OnlyKeys(j, a, {"frame", "action", "dt"});
        s.action = Action::Time;
        s.dt = r.Number(j, "dt");
        // Both ends are allowed, so a frame of 0 seconds is valid. The test is written as a
        // negated range so that a NaN would fail it as well.
        if (!(s.dt >= 0.0f && s.dt <= 1.0f)) r.Fail(fmt::format("\"dt\" {} is not a frame time (0 to 1 second)", s.dt));
    } else if (a == "pause" || a == "quit") {
        r.OnlyKeys(j, a, {"frame", "action"});
        s.action = a == "pause" ? Action::Pause : Action::Quit;
    } else if (a == "screen") {
        r.OnlyKeys(j, a, {"frame", "action", "width", "height"});
        s.action = Action::Screen;
        s.size = {static_cast<int>(r.Between(r.Field(j, "width"), "width", 1, kLargestScreen)),
                  static_cast<int>(r.Between(r.Field(j, "height"), "height", 1, kLargestScreen))};
    } else if (session) {
        // The two messages differ because a plain script cannot use the session's actions, so its
        // list leaves them out.
        r.Fail(fmt::format(
            "unknown action \"{}\" (expected down, move, up, click, axes, key, time, pause, screen or quit)",
            Excerpt(a)));
    } else {
        r.Fail(fmt::format("unknown action \"{}\" (expected down, move, up, click, axes or key)", Excerpt(a)));
    }
    return s;
}

// A session's own steps: frame times for frames 0, 1, 2, ... each once and in order, and at most
// one quit, at the frame after the last.
struct SessionChecks {
    // Refers to State::name, which Parse keeps alive for as long as the checks run.
    const std::string& name;
    // Set once the quit has been read, so it serves both as the flag for that and as the line to
    // name in messages. quitFrame means something only when this is set.
    std::optional<int> quitLine;
    std::int64_t quitFrame = 0;

    // Takes the session's steps in file order. A time is stored only as an entry in frameTimes,
    // where its index is its frame; pause, screen and quit go to events.
    void Add(ScriptedInput::Session& session, const ScriptedInput::Step& s) {
        const LineReader r{name, s.line};
        // The number of times read so far is also the frame the next one must have. After the
        // times of frames 0, 1 and 2 it is 3, so a time for frame 5 is refused as a gap and one
        // for frame 2 as a repeat.
        const auto frames = static_cast<std::int64_t>(session.frameTimes.size());
        // A time is let through here because its own case below reports it, after checking its
        // frame number. A second quit is caught by this test.
        if (quitLine && s.action != ScriptedInput::Action::Time)
            r.Fail(fmt::format("nothing can follow the quit of line {}", *quitLine));
        switch (s.action) {
            case ScriptedInput::Action::Time:
                if (s.frame != frames)
                    r.Fail(fmt::format("the time of frame {} where frame {}'s was due (one a frame, in order)", s.frame,
                                       frames));
                if (quitLine) r.Fail(fmt::format("a frame time after the quit of line {}", *quitLine));
                session.frameTimes.push_back(s.dt);
                return;
            case ScriptedInput::Action::Quit:
                quitLine = s.line;
                quitFrame = s.frame;
                break;
            // Pause and screen have no rule of their own here; Finish checks their order.
            default:
                break;
        }
        session.events.push_back(s);
    }
    // Once every line is read: the quit is where the frames end, and the events come in frame order.
    void Finish(ScriptedInput::Session& session) const {
        // Frames are numbered from 0, so the count is the first frame without a time. With 600
        // times the last is frame 599 and a quit must be at 600. A session without a quit passes.
        const auto frames = static_cast<std::int64_t>(session.frameTimes.size());
        if (quitLine && quitFrame != frames)
            LineReader{name, *quitLine}.Fail(fmt::format(
                "the quit is at frame {}, but the session's frame times end at frame {}", quitFrame, frames));
        // Starting at 1 lets an empty or single-entry list through untouched. Equal frames are
        // fine and keep their file order. Unlike input steps, which Parse sorts, events out of
        // order are refused.
        for (std::size_t i = 1; i < session.events.size(); ++i) {
            if (session.events[i].frame < session.events[i - 1].frame)
                LineReader{name, session.events[i].line}.Fail(
                    fmt::format("frame {} comes after frame {}: a session's lines are in frame order",
                                session.events[i].frame, session.events[i - 1].frame));
        }
    }
};

}  // namespace

// The State is made first because the line readers and the checks refer to the name stored in it.
// Text with nothing but blank lines gives a script without steps, not an error.
ScriptedInput ScriptedInput::Parse(std::string_view text, std::string name) {
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    SessionChecks checks{state->name, std::nullopt};
    int line = 0;
    std::size_t at = 0;
    // The bound includes text.size(), where substr still gives a valid empty view. For a text of
    // one character and a newline, at goes 0, 2, 3: the pass at 2 sees an empty line and skips it.
    // Without a final newline, end becomes the size and the loop stops right after the last line.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        // Counted before blank lines are skipped, so messages give the line number an editor
        // shows.
        ++line;
        at = end + 1;
        // The '\r' is in the set so that a blank line with a Windows line ending still counts as
        // blank. At the end of a filled line it is ordinary JSON whitespace.
        const auto first = l.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        const LineReader r{state->name, line};
        std::string fault;
        std::optional<json> parsed = TryParseJson(l, fault);
        if (!parsed) r.Fail("not valid JSON: " + fault);
        const json& j = *parsed;
        if (!j.is_object()) r.Fail(fmt::format("expected an object, got {}", j.type_name()));
        if (j.contains("session")) {
            // Looking at steps and session is enough to tell that this is the first line with
            // content: any other session-only line before it would have been refused by ReadStep.
            // Blank lines may come first.
            if (!state->steps.empty() || state->session) r.Fail("a session line must be the file's first");
            state->session = ReadSession(r, j);
            continue;
        }
        ScriptedInput::Step s = ReadStep(r, j, state->session.has_value());
        switch (s.action) {
            case Action::Time:
            case Action::Pause:
            case Action::Screen:
            case Action::Quit:
                // The session is set here, because ReadStep throws on these actions without one.
                checks.Add(*state->session, s);
                break;
            default:
                state->steps.push_back(std::move(s));
                break;
        }
    }
    // Has to wait for the last line, as only then is the number of frame times known.
    if (state->session) checks.Finish(*state->session);
    // RunFrame stops at the first step that is not due, so steps must be in frame order. The sort
    // has to be stable: a down and an up on the same frame would otherwise be free to change
    // places.
    std::stable_sort(state->steps.begin(), state->steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return ScriptedInput(std::move(state));
}

ScriptedInput ScriptedInput::Load(const std::filesystem::path& file) {
    // Opened as binary so that the bytes reach Parse unchanged on each platform; Parse copes with
    // '\r' itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptedInputError(fmt::format("scripted input {}: cannot be read", file.string()));
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// A second call only logs. Another hook on the same State would advance the same next index and
// move firstFrame under the first one. Copies of a ScriptedInput share the State, so attaching a
// copy counts as a second call too. The hook owns a share of the State but holds the world as a
// plain pointer, so it must not run once the world is gone.
void ScriptedInput::Attach(World& world) {
    if (_state->attached) {
        Log::Errorf("scripted input {} is already playing", _state->name);
        return;
    }
    _state->attached = true;
    _state->firstFrame = world.FrameCount();
    // At the frame start, after pending scene loads: a click can name what the frame's scene holds.
    world.AddPhaseHook(Phase::FrameStart, [state = _state, w = &world] { state->RunFrame(*w); });
}

const std::vector<ScriptedInput::Step>& ScriptedInput::Steps() const { return _state->steps; }
// The pointer leads into the shared State and stays good while a copy of this object or the
// world's hook holds it.
const ScriptedInput::Session* ScriptedInput::GetSession() const {
    return _state->session ? &*_state->session : nullptr;
}

// The reverse of ReadStep: each action writes just the keys that ReadStep allows for it.
// ordered_json keeps them in the order they are set, so frame and action come first. Finger 0 and
// a false mouse flag are left out, being the defaults on reading. The step's line number is not
// written.
std::string ScriptedInput::Line(const Step& s) {
    ordered_json j;
    j["frame"] = s.frame;
    switch (s.action) {
        case Action::Down:
        case Action::Move:
        case Action::Up:
            j["action"] = s.action == Action::Down ? "down" : s.action == Action::Move ? "move" : "up";
            // Raw numbers: the shortest text that reads back as the same double, hence the same float.
            j["x"] = static_cast<double>(s.position.x);
            j["y"] = static_cast<double>(s.position.y);
            // The mouse takes precedence over the finger, as ReadStep refuses a line that has
            // both.
            if (s.mouse)
                j["mouse"] = true;
            else if (s.finger != 0)
                j["finger"] = s.finger;
            break;
        case Action::Click:
            j["action"] = "click";
            j["target"] = s.target;
            if (s.finger != 0) j["finger"] = s.finger;
            break;
        case Action::Axes:
            j["action"] = "axes";
            j["x"] = static_cast<double>(s.position.x);
            j["y"] = static_cast<double>(s.position.y);
            break;
        case Action::Key:
            j["action"] = "key";
            j["key"] = s.key;
            j["down"] = s.down;
            break;
        case Action::Time:
            j["action"] = "time";
            j["dt"] = static_cast<double>(s.dt);
            break;
        case Action::Pause:
            j["action"] = "pause";
            break;
        case Action::Screen:
            j["action"] = "screen";
            j["width"] = s.size.x;
            j["height"] = s.size.y;
            break;
        case Action::Quit:
            j["action"] = "quit";
            break;
    }
    // The indent of -1 keeps the output on one line, and newlines inside strings are escaped, so
    // one step is always one line. With the replace handler, bytes that are not valid UTF-8 become
    // the replacement character; the default handler would throw.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Writes the opening line only; frame times and events need a line each, written as steps. False
// flags are left out because ReadSession defaults to false, and an empty scene because ReadSession
// refuses one.
std::string ScriptedInput::Line(const Session& session) {
    ordered_json j;
    j["session"] = 1;
    j["seed"] = session.seed;
    // A braced list of two numbers becomes a JSON array, giving [540, 960] for a screen 540 wide
    // and 960 high.
    j["screen"] = {session.width, session.height};
    if (session.devPanel) j["devPanel"] = true;
    if (session.sceneLevels) j["sceneLevels"] = true;
    if (session.autopilot) j["autopilot"] = true;
    if (!session.scene.empty()) j["scene"] = session.scene;
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}
bool ScriptedInput::Failed() const { return _state->failed; }
const std::string& ScriptedInput::Error() const { return _state->error; }
// Cannot wrap below zero, since next never passes the size. A click that failed counts as applied,
// because RunFrame moves next on before Apply runs.
std::size_t ScriptedInput::Pending() const { return _state->steps.size() - _state->next; }

// Runs once per call of the frame-start hook. Comparing with <= and not == means that steps of a
// frame the hook did not see are applied at the next call, still in order, and not lost.
void ScriptedInput::State::RunFrame(const World& world) {
    const std::int64_t frame = world.FrameCount() - firstFrame;
    while (!failed && next < steps.size() && steps[next].frame <= frame) Apply(world, steps[next++]);
}

// Pointer, stick and key steps are done inside the switch. Only a click goes on past it, since it
// needs the world to find its object.
void ScriptedInput::State::Apply(const World& world, const Step& s) {
    switch (s.action) {
        case Action::Down:
            Input::PointerDown(s.mouse ? kMousePointer : s.finger, s.position);
            return;
        case Action::Move:
            Input::PointerMove(s.mouse ? kMousePointer : s.finger, s.position);
            return;
        case Action::Up:
            Input::PointerUp(s.mouse ? kMousePointer : s.finger, s.position);
            return;
        // Parse puts these into the Session, so steps does not hold them; the cases are here so
        // that the switch covers each Action.
        case Action::Time:
        case Action::Pause:
        case Action::Screen:
        case Action::Quit:
            return;  // the run's, not input
        case Action::Axes:
            Input::SetStickAxes(s.position);
            return;
        case Action::Key:
            Input::SetKey(s.key, s.down);
            return;
        case Action::Click:
            break;
    }
    // The path is resolved when the step plays, not when the file is read, so it can name objects
    // created by earlier frames.
    const auto targets = FindTargets(world, s.target);
    if (targets.empty()) return Fail(s, fmt::format("click target \"{}\" names no active object", Excerpt(s.target)));
    // Several matches are a failure too. Picking the first would let the click go to another
    // object whenever the order of objects changed.
    if (targets.size() > 1) {
        std::string paths;
        for (auto* t : targets) paths += (paths.empty() ? "" : ", ") + t->Path();
        return Fail(s, fmt::format("click target \"{}\" names {} objects: {}", Excerpt(s.target), targets.size(),
                                   Excerpt(paths, 600)));
    }
    glm::vec2 at;
    // ClickPoint writes its result only when it returns true, so at must not be used after a
    // false.
    if (!ClickPoint(*targets[0], at))
        return Fail(s, fmt::format("click target \"{}\" is neither on a canvas nor in front of the main camera",
                                   Excerpt(targets[0]->Path())));
    // Press and release go to the same point within one step, so both reach Input before the
    // script's next step.
    Input::PointerDown(s.finger, at);
    Input::PointerUp(s.finger, at);
}

// The pointers belong to the scenes and are not kept alive by the list, so use them at once
// instead of storing them across frames.
std::vector<SceneObject*> ScriptedInput::FindTargets(const World& world, std::string_view path) {
    std::vector<SceneObject*> found;
    if (path.empty()) return found;
    for (Scene* scene : world.LoadedScenes()) {
        for (auto& o : scene->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            const std::string p = o->Path();
            // The character before the ending must be '/', so that only whole names match. For
            // "Play", the path "UI/Play" has '/' at index 7 - 4 - 1 = 2 and matches; "UI/AutoPlay"
            // has 'o' at index 6 and does not. The size comparison comes first to keep that index
            // from going below zero.
            if (p == path || (p.size() > path.size() && p.ends_with(path) && p[p.size() - path.size() - 1] == '/'))
                found.push_back(o.get());
        }
    }
    return found;
}

// Tries the interface first and the main camera second. A RectTransform without a root canvas
// falls through to the camera. The output is left as it was when the result is false.
bool ScriptedInput::ClickPoint(const SceneObject& object, glm::vec2& screen) {
    if (const auto* rect = object.GetComponent<RectTransform>(); rect && rect->RootCanvas()) {
        const RectTransform::Rect r = rect->ScreenRect();
        // A rectangle with both corners at the origin counts as having no place on the screen.
        // This returns at once and does not try the camera.
        if (r.min == glm::vec2(0.0f) && r.max == glm::vec2(0.0f)) return false;
        screen = r.Center();
        return true;
    }
    if (const Camera* camera = Camera::Main()) {
        const glm::vec3 s = camera->WorldToScreenPoint(object.GetTransform().Position());
        // The z is the depth from the camera. A point at or behind it has no usable pixel, though
        // its x and y could still look like one.
        if (s.z <= 0.0f) return false;
        screen = glm::vec2(s);
        return true;
    }
    return false;
}

}  // namespace platform
