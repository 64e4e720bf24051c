#pragma once
// Log output: one message per line. Standard error gets the bare message (warnings and errors
// prefixed), the log file gets the same line prefixed by frame number and game time.
// Tests install a CaptureLog to read what was logged instead of printing it.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    /// `line` is the message as standard error shows it (prefix included, no newline).
    virtual void Write(LogLevel level, std::string_view message, std::string_view line) = 0;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        Formatted(LogLevel::Info, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Formatted(LogLevel::Warning, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Formatted(LogLevel::Error, f, std::forward<A>(a)...);
    }

    /// Sinks receive every line in the order they were added. Standard error is a sink that is
    /// always present unless muted (tests mute it while capturing).
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    static void SetStderrMuted(bool muted);
    static bool StderrMuted();

    /// The frame number and game time that the file log prefixes; the world updates them.
    static void SetClock(std::int64_t frame, double gameTime);
    static std::int64_t ClockFrame();
    static double ClockTime();

private:
    // Formatted on the stack: a line of up to fmt's inline size allocates nothing.
    template <class... A>
    static void Formatted(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        fmt::memory_buffer text;
        fmt::format_to(std::back_inserter(text), f, std::forward<A>(a)...);
        Write(level, std::string_view(text.data(), text.size()));
    }
};

/// Writes `file` (`<dir>/candy-factory.log`), moving the previous run's file to `file.1`. A file
/// that would grow past `maxBytes` moves to `file.1` in turn, replacing what was there, and a new
/// one starts: the log never takes more than the two files, each at most `maxBytes` (or one line,
/// if a line is longer). Every line is flushed as it is written. A write that fails stops the
/// file, with one warning.
class FileLogSink final : public LogSink {
public:
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

    explicit FileLogSink(const std::filesystem::path& file, std::size_t maxBytes = kMaxBytes);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    bool IsOpen() const { return _file != nullptr; }
    void Write(LogLevel level, std::string_view message, std::string_view line) override;

private:
    class File;
    std::unique_ptr<File> _file;
};

/// Collects lines while it lives and keeps them off standard error.
class CaptureLog final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };
    CaptureLog();
    ~CaptureLog() override;
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    void Write(LogLevel level, std::string_view message, std::string_view line) override;
    const std::vector<Line>& Lines() const { return _lines; }
    /// Number of lines whose message equals `message` exactly.
    int Count(std::string_view message) const;
    /// Number of lines whose message contains `part`.
    int CountContaining(std::string_view part) const;
    bool Contains(std::string_view part) const { return CountContaining(part) > 0; }
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    bool _wasMuted;
};

}  // namespace platform
