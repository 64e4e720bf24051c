#pragma once
// One run of the game from the command line: the options and the headless loop.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct RunOptions {
    bool headless = false;
    int frames = 600;  // 0: the run starts and stops before the first frame
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;    // empty: the default data folder
    std::filesystem::path assetsDir;  // empty: the folder the build was configured with
    std::filesystem::path sceneFile;  // empty: the build list from index 0
    std::filesystem::path inputFile;  // empty: no scripted input
    int screenWidth = 1080;           // pixels
    int screenHeight = 1920;
    bool devPanel = false;     // the developer panel's switch, for this run
    bool sceneLevels = false;  // scene-based levels instead of level templates, for this run
    bool autopilot = false;    // the hero plays itself (characters/Autopilot)
};

/// Creates the data folder when missing and checks that it can be written.
/// Returns an error message naming the folder, or nothing when it is usable.
std::optional<std::string> PrepareDataDir(const std::filesystem::path& dir);

/// Runs the game without a window for `options.frames` frames of `options.dt`, flushes the store
/// and returns the exit code (0 done, 1 the data folder or store is unusable, 2 bad assets or a
/// scripted input file that is broken or names a click target that is not there). With no frames
/// it prepares everything up to the first frame and returns 0. With `options.autopilot` the hero
/// plays itself, and the run ends early once the autopilot has built the whole level.
int RunHeadless(const RunOptions& options);
