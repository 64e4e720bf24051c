#pragma once
// Writes a played session as a scripted-input file that replays it: the session line, every
// frame's time, and every input event as the frame that applied it saw it (Input's recorder, so
// window, scripted and any other input alike), store flushes, screen sizes and the end.

#include "platform/canvas/ScriptedInput.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

class SessionRecorder {
public:
    /// Opens `file` and writes the session line; input is recorded from now on.
    SessionRecorder(const std::filesystem::path& file, const platform::ScriptedInput::Session& session);
    /// Stops recording input.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// Whether the file could be opened and written so far.
    bool Good() const { return static_cast<bool>(_out); }

    /// Frame `frame` is about to run for `dt` seconds; input applied from now on is its.
    void Frame(std::int64_t frame, float dt);
    /// Before frame `frame`: the game went to the background and the store was flushed.
    void Pause(std::int64_t frame);
    /// Before frame `frame`: the screen became `width` x `height` pixels.
    void Screen(std::int64_t frame, int width, int height);
    /// The run ended before frame `frame`: the quit line, and everything flushed. False when the
    /// file could not be written.
    bool End(std::int64_t frame);

private:
    void Write(const platform::ScriptedInput::Step& step);

    std::ofstream _out;
    std::int64_t _frame = 0;
};
