// The file log: its lines, the previous run's file, the roll to ".1" at the size limit, and
// standard error next to it.

#include "platform/core/Log.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace log_test {

using testsupport::Lines;
using testsupport::ReadFile;

// Standard error on (a capturing test elsewhere may have left it muted), read back at the end.
struct StderrOn {
    // This initializer runs before the constructor body, so it holds the mute state from before
    // the constructor changes it, and the destructor can put that state back.
    bool wasMuted = Log::StderrMuted();
    StderrOn() {
        Log::SetStderrMuted(false);
        ::testing::internal::CaptureStderr();
    }
    // Reading the captured text also ends the capture. GoogleTest allows one standard error
    // capture at a time, so each test calls this once, while the object is alive.
    std::string Take() { return ::testing::internal::GetCapturedStderr(); }
    ~StderrOn() {
        Log::SetStderrMuted(wasMuted);
        // The log's clock outlives a test. Others here expect the prefix "[0] [0.000]" without
        // setting it, so it goes back to zero.
        Log::SetClock(0, 0.0);
    }
};

}  // namespace log_test

using testsupport::Lines;
using testsupport::ReadFile;

TEST(FileLog, LinesAreTheStandardErrorLinesPrefixedByFrameAndGameTime) {
    testsupport::TempDir dir("candy-log");
    const auto file = dir / "candy-factory.log";
    log_test::StderrOn err;
    {
        // The sink receives log lines for as long as it lives, so the inner scope decides which
        // lines reach the file.
        FileLogSink sink(file);
        ASSERT_TRUE(sink.IsOpen());
        Log::SetClock(0, 0.0);
        Log::Info("boot");
        Log::SetClock(12, 0.2);
        Log::Warning("stock is low");
        // Game time is written with three rounded decimals: 20576.1166 comes out as 20576.117. The
        // clock is not set again, so the next two lines carry the same prefix.
        Log::SetClock(1234567, 20576.1166);
        Log::Errorf("{} has no {}", "Counter", "queue");
        Log::Info("");
        // A message passed to Info is not a format string, so its braces and percent sign must
        // come out unchanged.
        Log::Info("100% {} [x]");
    }
    // The sink is gone by now, so this line appears on standard error but not in the file.
    Log::Info("after the file closed");
    EXPECT_EQ(err.Take(),
              "boot\nwarning: stock is low\nerror: Counter has no queue\n\n100% {} [x]\nafter the file closed\n");
    EXPECT_EQ(ReadFile(file),
              "[0] [0.000] boot\n"
              "[12] [0.200] warning: stock is low\n"
              "[1234567] [20576.117] error: Counter has no queue\n"
              "[1234567] [20576.117] \n"
              "[1234567] [20576.117] 100% {} [x]\n");
}

TEST(FileLog, ThePreviousRunsFileBecomesDotOne) {
    testsupport::TempDir dir("candy-log");
    const auto file = dir / "candy-factory.log";
    const CaptureLog quiet;
    {
        FileLogSink first(file);
        Log::Info("first run");
    }
    {
        // Opening a log at a path that already has a file first moves that file to ".1". The first
        // sink has closed by then, so its line is complete.
        FileLogSink second(file);
        Log::Info("second run");
    }
    EXPECT_EQ(ReadFile(file), "[0] [0.000] second run\n");
    EXPECT_EQ(ReadFile(dir / "candy-factory.log.1"), "[0] [0.000] first run\n");
}

TEST(FileLog, PastTheLimitTheFileRollsToDotOneAndTheLogKeepsTwoFiles) {
    testsupport::TempDir dir("candy-log");
    const auto file = dir / "candy-factory.log";
    const auto previous = dir / "candy-factory.log.1";
    { std::ofstream(file) << "the run before\n"; }
    { std::ofstream(previous) << "the run before that\n"; }
    constexpr std::size_t kLimit = 1000;
    constexpr int kCount = 200;  // about 7 kB of lines: several rolls
    std::string expectedErr;
    std::vector<std::string> expectedFile;
    log_test::StderrOn err;
    {
        FileLogSink sink(file, kLimit);
        // The roll on opening replaces the older ".1": "the run before that" is lost and "the run
        // before" takes its place.
        EXPECT_EQ(ReadFile(previous), "the run before\n");
        for (int i = 0; i < kCount; ++i) {
            Log::SetClock(i, i / 60.0);
            // The run of dots cycles from 0 to 12, so the lines differ in length and the limit
            // does not always fall at the same place in a line.
            const std::string message =
                fmt::format("line {} {}", i, std::string(static_cast<std::size_t>(i % 13), '.'));
            if (i % 3 == 0)
                Log::Warning(message);
            else
                Log::Info(message);
            const std::string line = (i % 3 == 0 ? "warning: " : "") + message;
            expectedErr += line + "\n";
            expectedFile.push_back(fmt::format("[{}] [{:.3f}] {}", i, i / 60.0, line));
        }
    }
    EXPECT_EQ(err.Take(), expectedErr);

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"candy-factory.log", "candy-factory.log.1"}));

    const std::string current = ReadFile(file), earlier = ReadFile(previous);
    EXPECT_LE(current.size(), kLimit);
    // The longest line here, at i = 129, takes 45 bytes with its newline, so the margin of 100
    // below is wider than a line.
    EXPECT_LE(earlier.size(), kLimit);
    // A file rolls only when the next line would not fit: each is fuller than the limit less a line.
    EXPECT_GT(earlier.size(), kLimit - 100);
    // The newest lines are in the current file and the ones just before them in ".1", whole lines,
    // none lost between the two; the previous run's file is gone.
    std::vector<std::string> both = Lines(earlier);
    const std::vector<std::string> newest = Lines(current);
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back(), expectedFile.back());
    both.insert(both.end(), newest.begin(), newest.end());
    // Fewer lines than were logged shows that older ones were dropped, and it keeps the iterator
    // subtraction below within the vector.
    ASSERT_LT(both.size(), expectedFile.size());
    EXPECT_EQ(both, std::vector<std::string>(expectedFile.end() - static_cast<std::ptrdiff_t>(both.size()),
                                             expectedFile.end()));
    EXPECT_EQ(earlier.back(), '\n');
    EXPECT_EQ(current.back(), '\n');
}

TEST(FileLog, ALineLongerThanTheLimitHasAFileOfItsOwn) {
    testsupport::TempDir dir("candy-log");
    const auto file = dir / "candy-factory.log";
    const CaptureLog quiet;
    const std::string longer(300, 'x');
    {
        FileLogSink sink(file, 100);
        Log::Info("short");
        Log::Info(longer);
        Log::Info("after");
    }
    EXPECT_EQ(ReadFile(dir / "candy-factory.log.1"), "[0] [0.000] " + longer + "\n");
    EXPECT_EQ(ReadFile(file), "[0] [0.000] after\n");
}

TEST(FileLog, AFileThatCannotRollStopsWithOneWarning) {
    testsupport::TempDir dir("candy-log");
    const auto file = dir / "candy-factory.log";
    // A file inside it makes ".1" a folder, so the log cannot be renamed onto that name.
    dir.Write("candy-factory.log.1/keep", "a folder where the earlier part would go");
    log_test::StderrOn err;
    {
        // The first line takes 35 bytes with its prefix and newline, which fits in 40. The second
        // needs 42 more, which forces the roll that fails.
        FileLogSink sink(file, 40);
        Log::Info("first line, which fits");
        Log::Info("second line, which would roll");
        EXPECT_FALSE(sink.IsOpen());
        Log::Info("third line");
    }
    const std::string printed = err.Take();
    // The second line is still printed, then the warning, and the third line brings no further
    // warning.
    EXPECT_EQ(printed, "first line, which fits\nsecond line, which would roll\nwarning: the log file " + file.string() +
                           " stopped: cannot move it to candy-factory.log.1: Is a directory\nthird line\n");
    EXPECT_EQ(ReadFile(file), "[0] [0.000] first line, which fits\n");
}
