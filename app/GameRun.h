#pragma once
// One run of the game from the command line: the options, the loop every run shares, and the
// headless one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct RunOptions {
    bool headless = false;
    int frames = 600;  // 0: the run starts and stops before the first frame
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;     // empty: the default data folder
    std::filesystem::path assetsDir;   // empty: the folder the build was configured with
    std::filesystem::path sceneFile;   // empty: the build list from index 0
    std::filesystem::path inputFile;   // empty: no scripted input
    std::filesystem::path recordFile;  // empty: the session is not recorded
    int screenWidth = 1080;            // pixels
    int screenHeight = 1920;
    bool devPanel = false;             // the developer panel's switch, for this run
    bool sceneLevels = false;          // scene-based levels instead of level templates, for this run
    bool autopilot = false;            // the hero plays itself (characters/Autopilot)
    bool keepPlaying = false;          // the autopilot plays on once the level is complete
    std::filesystem::path screenshot;  // a picture to write after the frames (windowless)
    int windowWidth = 540;             // the window, in screen coordinates
    int windowHeight = 960;
};

namespace platform {
class Prefs;
class World;
}  // namespace platform

/// What a driver may ask of the run it paces.
class RunControl {
public:
    /// The game goes to the background before the next frame: the store is flushed, and a
    /// recorded session notes it.
    virtual void Pause() = 0;

protected:
    ~RunControl() = default;
};

/// What paces a run: how many frames, how long each, and what happens between them.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    /// Once the world, its scene manager and the store exist, before the first frame. `run` is
    /// the run's options in effect: a replayed session's seed, screen and number of frames.
    virtual void Begin(platform::World& /*world*/, RunControl& /*control*/, const RunOptions& /*run*/) {}
    /// Whether frame `frame` (0 first) runs, and its frame time in seconds. A replayed session's
    /// recorded frame time then replaces it, and the session's end ends the run.
    virtual bool NextFrame(int frame, float& dt) = 0;
    /// After each frame.
    virtual void EndFrame(platform::World& /*world*/) {}
    /// After the last frame, while the world still exists; a non-zero exit code fails the run.
    virtual int Finish(platform::World& /*world*/) { return 0; }
};

/// Creates the data folder when missing and checks that it can be written.
/// Returns an error message naming the folder, or nothing when it is usable.
std::optional<std::string> PrepareDataDir(const std::filesystem::path& dir);

/// Runs the game without a window for `options.frames` frames of `options.dt`, flushes the store
/// and returns the exit code (0 done, 1 the data folder or store is unusable, 2 bad assets or a
/// scripted input file that is broken or names a click target that is not there). With no frames
/// it prepares everything up to the first frame and returns 0. With `options.autopilot` the hero
/// plays itself, and the run ends early once the autopilot has built the whole level. An input file
/// that is a recorded session replays it: its seed, screen, switches, frames and frame times.
/// With `options.recordFile` the run is written there as such a session (exit 1 when it cannot be).
int RunHeadless(const RunOptions& options);

/// The same run paced by `driver`, which also decides when it ends. Exit codes as RunHeadless,
/// or the driver's Finish code when the run itself went well.
int RunGame(const RunOptions& options, FrameDriver& driver);
