/*
 * Turns each log call into one line and passes it first to standard error, then to the registered
 * sinks in the order they were added. The sink list, mute flag, clock and reusable buffers are one
 * process-wide state without a lock, so calls must not overlap between threads. The file sink and
 * the capturing sink register themselves when built and leave when destroyed. The file sink reads
 * the clock while formatting, so a line carries whatever SetClock stored last.
 */
#include "platform/core/Log.h"

#include <spdlog/details/file_helper.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    bool stderrMuted = false;
    std::int64_t frame = 0;
    double time = 0.0;
    bool writing = false;  // a Write is under way
    std::string line;
    std::vector<LogSink*> sinksCopy;
};

LogState& State() {
    // Built on first use, so logging already works while other static objects are being
    // initialised.
    static LogState state;
    return state;
}

std::string_view Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    // The outermost write reuses the state's buffers; a line logged from inside a sink gets its own.
    const bool nested = s.writing;
    std::string ownLine;
    std::vector<LogSink*> ownSinks;
    std::string& line = nested ? ownLine : s.line;
    std::vector<LogSink*>& sinks = nested ? ownSinks : s.sinksCopy;
    // Set before any sink runs: a sink that logs re-enters Write, and without the flag it would
    // overwrite the line and the list that the outer loop is still reading.
    s.writing = true;
    line.clear();
    line.append(Prefix(level));
    line.append(message);
    if (!s.stderrMuted) {
        // The newline joins the buffer so that text and line end go out in one fwrite, then comes
        // off because sinks receive the line without it.
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        line.pop_back();
    }
    // A sink may remove itself while writing; iterate over a copy of the list.
    sinks.assign(s.sinks.begin(), s.sinks.end());
    try {
        for (auto* sink : sinks) sink->Write(level, message, line);
    } catch (...) {
        // Goes back to `nested`, not to false: when an inner write ends, the outer one still owns
        // the shared buffers.
        s.writing = nested;
        throw;
    }
    s.writing = nested;
}

// The pointer is not owned, and a sink added twice gets each line twice.
void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

// Drops every entry for the sink. A write under way keeps using its copy of the list, so a sink
// removed before its turn still gets that line and must live until then.
void Log::RemoveSink(LogSink* sink) {
    auto& v = State().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::SetStderrMuted(bool muted) { State().stderrMuted = muted; }
bool Log::StderrMuted() { return State().stderrMuted; }

void Log::SetClock(std::int64_t frame, double gameTime) {
    State().frame = frame;
    State().time = gameTime;
}
std::int64_t Log::ClockFrame() { return State().frame; }
double Log::ClockTime() { return State().time; }

// The file's lines: "[frame] [game time] " and the line standard error shows. spdlog formats and
// writes them; the roll to ".1" is ours, since spdlog's rotating sink would name it "name.1.log".
class FileLogSink::File {
public:
    File(const std::filesystem::path& file, std::size_t maxBytes)
        : _path(file),
          _previous(file.string() + ".1"),
          _maxBytes(maxBytes),
          _format(std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc, "\n")) {
        // The flags must be added before set_pattern, which looks them up while compiling the
        // pattern.
        _format->add_flag<LogFrameFlag>('N').add_flag<LogGameTimeFlag>('G').set_pattern("[%N] [%G] %v");
        std::error_code ec;
        // A failed rename is ignored here; the open below truncates, so the run starts with an
        // empty file either way.
        if (std::filesystem::exists(_path, ec)) std::filesystem::rename(_path, _previous, ec);
        _out.open(_path.string(), true);
    }

    void Write(std::string_view line) {
        // No wall-clock time in the lines, so the message carries none either.
        const spdlog::details::log_msg msg(spdlog::log_clock::time_point{}, spdlog::source_loc{}, {},
                                           spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
        _line.clear();
        _format->format(msg, _line);
        // The size counts prefix and newline. With a limit of 100 and 90 bytes written, a 10-byte
        // line still fits and an 11-byte one rolls. An empty file never rolls, so an overlong line
        // gets a file to itself.
        if (_size > 0 && _size + _line.size() > _maxBytes) Roll();
        _out.write(_line);
        _out.flush();
        _size += _line.size();
    }

    const std::filesystem::path& Path() const { return _path; }

private:
    void Roll() {
        // Closed first because Windows refuses to rename a file that is held open.
        _out.close();
        std::error_code ec;
        std::filesystem::rename(_path, _previous, ec);
        // Reopening after a failed rename would truncate the lines just written, so this throws
        // and the sink's Write ends the file log.
        if (ec)
            throw std::runtime_error(
                fmt::format("cannot move it to {}: {}", _previous.filename().string(), ec.message()));
        _out.open(_path.string(), true);
        _size = 0;
    }

    class LogFrameFlag final : public spdlog::custom_flag_formatter {
    public:
        void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
            fmt::format_to(std::back_inserter(dest), "{}", Log::ClockFrame());
        }
        std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LogFrameFlag>(); }
    };
    class LogGameTimeFlag final : public spdlog::custom_flag_formatter {
    public:
        void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
            fmt::format_to(std::back_inserter(dest), "{:.3f}", Log::ClockTime());
        }
        std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LogGameTimeFlag>(); }
    };

    std::filesystem::path _path;
    std::filesystem::path _previous;
    std::size_t _maxBytes;
    std::size_t _size = 0;
    std::unique_ptr<spdlog::pattern_formatter> _format;
    spdlog::details::file_helper _out;
    spdlog::memory_buf_t _line;
};

// A file that cannot be opened leaves `_file` null and the sink unregistered; the constructor does
// not throw for it, and IsOpen tells the caller.
FileLogSink::FileLogSink(const std::filesystem::path& file, std::size_t maxBytes) {
    try {
        _file = std::make_unique<File>(file, std::max<std::size_t>(maxBytes, 1));
    } catch (const std::exception&) {
        return;
    }
    Log::AddSink(this);
}

FileLogSink::~FileLogSink() { Log::RemoveSink(this); }

void FileLogSink::Write(LogLevel, std::string_view, std::string_view line) {
    if (!_file) return;
    try {
        _file->Write(line);
    } catch (const std::exception& e) {
        // The path is copied because `_file` is about to go. The sink leaves the list before
        // warning, so the warning cannot come back to it; sinks after this one see the warning
        // before the line that caused it.
        const std::string path = _file->Path().string();
        Log::RemoveSink(this);
        _file.reset();
        Log::Warningf("the log file {} stopped: {}", path, e.what());
    }
}

// Remembers the earlier mute state, so captures nested in scope order each restore what they
// found.
CaptureLog::CaptureLog() : _wasMuted(Log::StderrMuted()) {
    Log::SetStderrMuted(true);
    Log::AddSink(this);
}

CaptureLog::~CaptureLog() {
    Log::RemoveSink(this);
    Log::SetStderrMuted(_wasMuted);
}

void CaptureLog::Write(LogLevel level, std::string_view message, std::string_view) {
    _lines.push_back({level, std::string(message)});
}

int CaptureLog::Count(std::string_view message) const {
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.message == message; }));
}

int CaptureLog::CountContaining(std::string_view part) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.message.find(part) != std::string::npos; }));
}

}  // namespace platform
