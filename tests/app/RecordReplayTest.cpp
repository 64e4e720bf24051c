// Record and replay end to end: a session played through the offscreen client with scripted input
// is written with --record and replayed headless to the same log and the same store.

#include "tests/support/Files.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace record_replay_test {

using testsupport::Lines;
using testsupport::Occurrences;
using testsupport::ReadFile;
using testsupport::RunGame;
using testsupport::RunResult;
using testsupport::RunWindowedGame;

// Fingers, the mouse, keys and the stick; the autopilot plays the level meanwhile, so the log
// holds its progress and a station it builds.
constexpr const char* kScript = R"({"frame": 10, "action": "down", "x": 135, "y": 150}
{"frame": 12, "action": "move", "x": 150.5, "y": 190.25}
{"frame": 20, "action": "up", "x": 150.5, "y": 190.25}
{"frame": 25, "action": "down", "x": 100, "y": 100, "mouse": true}
{"frame": 26, "action": "move", "x": 101.75, "y": 99, "mouse": true}
{"frame": 27, "action": "up", "x": 101.75, "y": 99, "mouse": true}
{"frame": 30, "action": "key", "key": "w", "down": true}
{"frame": 60, "action": "key", "key": "w", "down": false}
{"frame": 61, "action": "axes", "x": 0.333, "y": -0.25}
{"frame": 90, "action": "axes", "x": 0, "y": 0}
)";

// The tests start the game executable with session or script files in a temporary folder and judge
// each run by its exit code, its output and the files it leaves. Record plays the shipped game in
// an offscreen window and writes a session; Replay feeds a session to a headless run. Every run is
// given a data folder by name under the same temporary folder, and Log and Store read such a
// folder afterwards so that two runs can be compared. A session or script must be complete on disk
// before the run that reads it starts.
class RecordReplay : public ::testing::Test {
protected:
    // Two names give two folders, so a replay cannot pick up the store or log of the run it is
    // compared with.
    std::filesystem::path Data(const std::string& name) const { return dir / name; }

    // The shipped game for `frames` of 0.05 s: the autopilot's first build comes at about 73 s.
    RunResult Record(const std::string& data, const std::filesystem::path& session, int frames) const {
        const auto script = dir / "script.jsonl";
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the game starts; a named one could still hold text in its buffer.
        std::ofstream(script) << kScript;
        return RunWindowedGame("--screenshot '" + (dir / "last.png").string() + "' --frames " + std::to_string(frames) +
                               " --dt 0.05 --window 270x480 --seed 5 --autopilot --input '" + script.string() +
                               "' --record '" + session.string() + "' --data-dir '" + Data(data).string() + "'");
    }
    // The extra words come last; a test adds --record here to record a replay while it runs.
    RunResult Replay(const std::string& data, const std::filesystem::path& session, const std::string& extra = "") {
        return RunGame("--headless --input '" + session.string() + "' --data-dir '" + Data(data).string() + "' " +
                       extra);
    }
    std::string Log(const std::string& data) const { return ReadFile(Data(data) / "candy-factory.log"); }
    // What the prefs command prints is compared, not the store's files, so their layout on disk
    // does not matter here.
    std::string Store(const std::string& data) const {
        return RunGame("prefs --data-dir '" + Data(data).string() + "'").out;
    }

    testsupport::TempDir dir{"candy-replay"};
};

TEST_F(RecordReplay, ASessionRecordedOffscreenReplaysHeadlessToTheSameLogAndStore) {
    const auto session = dir / "session.jsonl";
    // 1600 frames of 0.05 s make 80 s of play, enough to pass the autopilot's first build at about
    // 73 s.
    const RunResult recorded = Record("played", session, 1600);
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    const std::string file = ReadFile(session);
    // Everything the game saw: the session line, 1600 frame times, the input, the end.
    const std::vector<std::string> lines = Lines(file);
    // Stops here on an empty file, since front() and back() need at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), R"({"session":1,"seed":5,"screen":[270,480],"autopilot":true})");
    // Frames count from 0, so the last frame time belongs to frame 1599 and the quit carries 1600.
    EXPECT_EQ(lines.back(), R"({"frame":1600,"action":"quit"})");
    // 0.05 has no exact float; the nearest one, written with a double's digits, is
    // 0.05000000074505806.
    EXPECT_EQ(Occurrences(file, R"("action":"time","dt":0.05000000074505806})"), 1600);
    // The session has its own spelling of the script's values: 99 comes back as 99.0 and 0.333 as
    // the float nearest to it, while 150.5 and -0.25 are exact in binary and stay as they were.
    for (const char* line : {R"({"frame":12,"action":"move","x":150.5,"y":190.25})",
                             R"({"frame":26,"action":"move","x":101.75,"y":99.0,"mouse":true})",
                             R"({"frame":60,"action":"key","key":"w","down":false})",
                             R"({"frame":61,"action":"axes","x":0.3330000042915344,"y":-0.25})"})
        EXPECT_EQ(Occurrences(file, line), 1) << line;

    // No --seed, --frames or --dt: the session brings its own.
    const RunResult replayed = Replay("replayed", session);
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    const std::string log = Log("played");
    // Without a build in the log, two runs in which nothing happened would also compare equal.
    EXPECT_NE(log.find("Autopilot: built "), std::string::npos) << log;
    EXPECT_EQ(Log("replayed"), log);
    EXPECT_EQ(Store("replayed"), Store("played"));
}

TEST_F(RecordReplay, ChangingFrameTimesPausesAndScreenSizesReplayAndRecordAgainAsTheyWere) {
    const auto session = dir / "session.jsonl";
    const auto script = dir / "script.jsonl";
    std::ofstream(script) << kScript;
    // This run supplies a well-formed session of 200 frames; its even frame times are replaced
    // below.
    ASSERT_EQ(RunGame("--headless --frames 200 --input '" + script.string() + "' --record '" + session.string() +
                      "' --data-dir '" + Data("played").string() + "'")
                  .code,
              0);
    // What a window adds: frame times of its own, a pause and a resize before frame 40.
    std::string edited;
    int frame = 0;
    for (const std::string& line : Lines(ReadFile(session))) {
        // The session line, the input and the quit pass through unchanged; time lines are
        // rewritten.
        if (line.find(R"("action":"time")") == std::string::npos) {
            edited += line + "\n";
            continue;
        }
        // The script has no input at frame 40, so the pause and the new size are the frame's first
        // events, ahead of its time.
        if (frame == 40)
            edited += R"({"frame":40,"action":"pause"})"
                      "\n"
                      R"({"frame":40,"action":"screen","width":960,"height":540})"
                      "\n";
        // Seven frame times in turn, from 0.0100 to 0.0838. Frame 40 has remainder 5, so 0.01 +
        // 0.0615 = 0.0715; to_string gives 0.071500 and its first six characters keep all the
        // digits that count.
        const double dt = 0.01 + 0.0123 * (frame % 7);
        edited += R"({"frame":)" + std::to_string(frame) + R"(,"action":"time","dt":)" +
                  std::to_string(dt).substr(0, 6) + "}\n";
        // Advances on time lines alone, so it is the number of the frame whose time comes next.
        ++frame;
    }
    const auto windowed = dir / "windowed.jsonl";
    std::ofstream(windowed, std::ios::binary) << edited;

    const auto again = dir / "again.jsonl";
    // The edited session is replayed and recorded at once; the next replay reads that recording,
    // not the edited text.
    const RunResult first = Replay("first", windowed, "--record '" + again.string() + "'");
    ASSERT_EQ(first.code, 0) << first.out;
    const RunResult second = Replay("second", again);
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_EQ(Log("second"), Log("first"));
    // The times read back as the floats they were: the second recording says the same.
    const auto third = dir / "third.jsonl";
    ASSERT_EQ(Replay("third", again, "--record '" + third.string() + "'").code, 0);
    EXPECT_EQ(ReadFile(third), ReadFile(again));
    EXPECT_EQ(Occurrences(ReadFile(again), R"({"frame":40,"action":"screen","width":960,"height":540})"), 1);
    EXPECT_EQ(Occurrences(ReadFile(again), R"({"frame":40,"action":"pause"})"), 1);
}

TEST_F(RecordReplay, ABrokenSessionStopsTheReplayWithCode2NamingItsLine) {
    const auto session = dir / "broken.jsonl";
    std::ofstream(session) << R"({"session":1,"seed":1,"screen":[270,480]})"
                              "\n"
                              R"({"frame":0,"action":"time","dt":0.016})"
                              "\n"
                              R"({"frame":2,"action":"time","dt":0.016})"
                              "\n";
    const RunResult r = Replay("broken", session);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("broken.jsonl, line 3: the time of frame 2 where frame 1's was due"), std::string::npos)
        << r.out;
}

TEST_F(RecordReplay, ARecordFileThatCannotBeWrittenIsRefused) {
    // An empty name, a folder that exists, and a file in a folder that does not. The strings bring
    // their own quotes, so '' reaches the game as an empty word instead of vanishing from the
    // command line.
    for (const std::string& bad : {std::string("''"), "'" + dir.Path().string() + "'",
                                   "'" + (dir / "no-such-folder" / "s.jsonl").string() + "'"}) {
        const RunResult r =
            RunGame("--headless --frames 1 --record " + bad + " --data-dir '" + Data("refused").string() + "'");
        EXPECT_EQ(r.code, 2) << bad << "\n" << r.out;
        EXPECT_NE(r.out.find("--record: "), std::string::npos) << bad << "\n" << r.out;
    }
}

}  // namespace record_replay_test
