/*
 * Turns live input into script lines by installing itself as Input's recorder while it exists. The
 * caller reports each frame through Frame before its input is applied, because events carry no
 * frame number and are stamped with the last one given. Events and markers alike become a Step and
 * go through Write, so the file keeps the order in which things happened. End closes the script
 * and reports whether the stream is still good.
 */
#include "app/SessionRecorder.h"

#include "platform/canvas/Input.h"

using platform::Input;
using platform::ScriptedInput;

namespace {

constexpr int kMousePointer = -1;
constexpr std::int64_t kFlushEvery = 60;  // frames: a crash loses about a second at most

ScriptedInput::Step Marker(ScriptedInput::Action action, std::int64_t frame) {
    ScriptedInput::Step s;
    s.action = action;
    s.frame = frame;
    return s;
}

}  // namespace

SessionRecorder::SessionRecorder(const std::filesystem::path& file, const ScriptedInput::Session& session)
    : _out(file, std::ios::binary | std::ios::trunc) {
    // With no usable file no recorder is installed; Good() then tells the caller.
    if (!_out) return;
    _out << ScriptedInput::Line(session) << '\n';
    // The callback holds `this`, so the object must stay where it is and the recorder must be
    // removed before it dies.
    Input::SetRecorder([this](const Input::Event& e) {
        using Kind = Input::Event::Kind;
        ScriptedInput::Step s;
        s.frame = _frame;
        switch (e.kind) {
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                s.action = e.kind == Kind::Down   ? ScriptedInput::Action::Down
                           : e.kind == Kind::Move ? ScriptedInput::Action::Move
                                                  : ScriptedInput::Action::Up;
                s.mouse = e.pointerId == kMousePointer;
                // A mouse step keeps finger 0, which lets its pointer ID of -1 pass the check for
                // negative fingers below.
                s.finger = s.mouse ? 0 : e.pointerId;
                s.position = e.position;
                break;
            case Kind::Key:
                s.action = ScriptedInput::Action::Key;
                s.key = e.key;
                s.down = e.down;
                break;
            case Kind::Stick:
                s.action = ScriptedInput::Action::Axes;
                s.position = e.position;
                break;
        }
        // Only the window and scripts feed Input, neither with pointers other than fingers and the
        // mouse; one that is neither cannot be written, and Input ignored it anyway.
        if (s.finger >= 0) Write(s);
    });
}

// Clears the callback even when End was not called, since it would otherwise point at a destroyed
// object.
SessionRecorder::~SessionRecorder() { Input::SetRecorder({}); }

void SessionRecorder::Write(const ScriptedInput::Step& step) {
    if (_out) _out << ScriptedInput::Line(step) << '\n';
}

void SessionRecorder::Frame(std::int64_t frame, float dt) {
    // Set before anything is written, so events that follow get this frame's number.
    _frame = frame;
    ScriptedInput::Step s = Marker(ScriptedInput::Action::Time, frame);
    s.dt = dt;
    Write(s);
    if (frame % kFlushEvery == 0) _out.flush();
}

void SessionRecorder::Pause(std::int64_t frame) {
    Write(Marker(ScriptedInput::Action::Pause, frame));
    _out.flush();
}

void SessionRecorder::Screen(std::int64_t frame, int width, int height) {
    ScriptedInput::Step s = Marker(ScriptedInput::Action::Screen, frame);
    s.size = {width, height};
    Write(s);
}

bool SessionRecorder::End(std::int64_t frame) {
    // Recording stops first, so no event can land behind the quit line.
    Input::SetRecorder({});
    Write(Marker(ScriptedInput::Action::Quit, frame));
    _out.flush();
    return static_cast<bool>(_out);
}
