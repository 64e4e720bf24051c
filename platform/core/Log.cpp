#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace platform {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    bool stderrMuted = false;
    std::int64_t frame = 0;
    double time = 0.0;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string_view Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    case LogLevel::Info: break;
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::string line;
    line.reserve(message.size() + 10);
    line.append(Prefix(level));
    line.append(message);
    if (!s.stderrMuted) {
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        line.pop_back();
    }
    // A sink may remove itself while writing; iterate over a copy of the list.
    auto sinks = s.sinks;
    for (auto* sink : sinks) sink->Write(level, message, line);
}

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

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

FileLogSink::FileLogSink(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        auto previous = file;
        previous += ".1";
        std::filesystem::rename(file, previous, ec);
    }
    _out.open(file, std::ios::out | std::ios::trunc);
    if (_out.is_open()) Log::AddSink(this);
}

FileLogSink::~FileLogSink() { Log::RemoveSink(this); }

void FileLogSink::Write(LogLevel, std::string_view, std::string_view line) {
    _out << fmt::format("[{}] [{:.3f}] ", Log::ClockFrame(), Log::ClockTime()) << line << '\n';
    _out.flush();
}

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
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.message == message; }));
}

int CaptureLog::CountContaining(std::string_view part) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.message.find(part) != std::string::npos;
    }));
}

}  // namespace platform
