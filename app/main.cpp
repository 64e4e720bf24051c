// candy-factory: the game, its headless runs, and the support commands.

#include "app/ClientRun.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/LevelTools.h"
#include "app/PrefsCommand.h"
#include "app/SimulateCommand.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Prefs.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// `--data-dir` may come before or after `prefs`; take it out of the words wherever it stands.
// `found` tells whether the words held one.
std::optional<std::string> TakeDataDir(std::vector<std::string>& words, std::string& dataDir, bool& found) {
    // Stops at the first match. `w` refers into `words` and erase invalidates it, so the value is
    // copied out beforehand and the function returns straight after.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--data-dir") {
            if (i + 1 >= words.size()) return std::string("--data-dir needs a folder");
            dataDir = words[i + 1];
            // Removes the option and its value together, so that the folder is not taken for a
            // word of the prefs command.
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                        words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            found = true;
            return std::nullopt;
        }
        if (w.rfind("--data-dir=", 0) == 0) {
            // 11 is the length of "--data-dir=". Nothing after the equals sign gives an empty
            // folder with `found` set, which tells it apart from an option that was not there.
            dataDir = w.substr(11);
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
            found = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// `dataDir` arrives with the value given before `prefs`, or empty; one among the words replaces
// it. Returns 2 for a bad option, 1 when the folder or the store fails, and otherwise the
// command's own code.
int RunPrefs(std::string dataDir, std::vector<std::string> words) {
    bool found = false;
    std::optional<std::string> error = TakeDataDir(words, dataDir, found);
    // Only a folder taken from the words is checked here; one given before `prefs` has passed the
    // same check in main.
    if (!error && found) error = CheckDataDir(dataDir);
    if (error) {
        std::cerr << "candy-factory prefs: " << *error << '\n';
        return 2;
    }
    const std::filesystem::path dir = dataDir.empty() ? platform::DefaultDataDir() : std::filesystem::path(dataDir);
    // The folder has to be ready before the store inside it is opened below.
    if (auto problem = PrepareDataDir(dir)) {
        std::cerr << "candy-factory: " << *problem << '\n';
        return 1;
    }
    try {
        platform::Prefs prefs(dir / "prefs.sqlite3");
        return RunPrefsCommand(prefs, words, std::cout, std::cerr);
    } catch (const platform::PrefsError& e) {
        std::cerr << "candy-factory: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

// Parses the words, checks each option given, then hands over to one subcommand or one kind of run
// and returns its exit code. Bad options end with 2 before any of these starts.
int main(int argc, char** argv) {
    CLI::App app{"Candy Factory: gather, cook and sell candy; build out the factory."};
    app.set_version_flag("--version", "candy-factory 0.1");

    // Values are read as text and checked below, so every bad one gets a message of ours.
    RunOptions options;
    std::string frames, dt, seed, dataDir, assetsDir, sceneFile, inputFile, screen, window, screenshot;
    app.add_flag("--headless", options.headless, "Run without a window on a fixed frame time");
    app.add_option("--frames", frames, "Frames to run headless, 0 or more (default 600)")->type_name("N");
    app.add_option("--dt", dt, "Frame time in seconds for headless runs, 0.000001 to 1 (default 1/60)")
        ->type_name("SECONDS");
    app.add_option("--seed", seed, "Seed of the random numbers, a whole number (default 0)")->type_name("N");
    app.add_option("--data-dir", dataDir, "Folder for saved preferences and the log (default: the XDG data folder)")
        ->type_name("DIR");
    app.add_option("--assets", assetsDir, "Folder holding the game's assets")->type_name("DIR");
    app.add_option("--scene", sceneFile, "Run this scene file instead of the build list")->type_name("FILE");
    app.add_option("--input", inputFile, "Play the input in this file of JSON lines (headless runs)")
        ->type_name("FILE");
    app.add_option("--screen", screen, "Screen size in pixels, WIDTHxHEIGHT (default 1080x1920)")->type_name("WxH");
    app.add_option("--window", window, "Window size in screen coordinates, WIDTHxHEIGHT (default 540x960)")
        ->type_name("WxH");
    app.add_option("--screenshot", screenshot,
                   "Draw the last of --frames frames (fixed frame time, no display needed) into this PNG file")
        ->type_name("FILE");
    app.add_flag("--dev-panel", options.devPanel, "Switch the in-game developer panel on for this run");
    app.add_flag("--scene-levels", options.sceneLevels,
                 "Load levels as scenes instead of level templates for this run");

    app.add_flag("--autopilot", options.autopilot,
                 "Let the hero play the level by itself (headless runs); it logs its progress");

    std::vector<std::string> prefsWords;
    CLI::App* prefs = AddPrefsSubcommand(app, prefsWords);
    std::vector<std::string> toolsWords;
    CLI::App* tools = AddToolsSubcommand(app, toolsWords);
    std::vector<std::string> simulateWords;
    CLI::App* simulate = AddSimulateSubcommand(app, simulateWords);

    try {
        // The order of the handlers matters: in CLI11 the help and version calls also derive from
        // ParseError, so they must be caught first or they would be reported as errors with code
        // 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "candy-factory: " << ShortenEchoes(e.what(), std::vector<std::string>(argv + 1, argv + argc))
                  << "\nRun with --help for the options.\n";
        return 2;
    }

    // Options given with an empty value are checked too: an empty folder name is not "the default".
    const auto given = [&](const char* name) { return app.count(name) > 0; };
    std::optional<std::string> error;
    // The first error stops the later checks from reading anything, so one message is printed and
    // the order of the calls decides which. An option that was not given is not read, and its
    // field in `options` keeps its default.
    const auto check = [&](bool present, auto read) {
        if (!error && present) error = read();
    };
    check(given("--frames"), [&] { return ParseFrames(frames, options.frames); });
    check(given("--dt"), [&] { return ParseFrameTime(dt, options.dt); });
    check(given("--seed"), [&] { return ParseSeed(seed, options.seed); });
    check(given("--screen"), [&] { return ParseScreenSize(screen, options.screenWidth, options.screenHeight); });
    check(given("--window"),
          [&] { return ParseScreenSize(window, options.windowWidth, options.windowHeight, "--window"); });
    // The return type is spelled out because the two returns have different types. The empty name
    // is refused here because further down an empty `screenshot` means that none was asked for.
    check(given("--screenshot"), [&]() -> std::optional<std::string> {
        if (screenshot.empty()) return std::string("--screenshot: the file name is empty");
        return std::nullopt;
    });
    check(given("--data-dir"), [&] { return CheckDataDir(dataDir); });
    check(given("--assets"), [&] { return CheckExistingFolder("--assets", assetsDir); });
    check(given("--scene"), [&] { return CheckExistingFile("--scene", sceneFile); });
    check(given("--input"), [&] { return CheckExistingFile("--input", inputFile); });
    // Comes before the subcommands, so a bad option given ahead of one stops it too.
    if (error) {
        std::cerr << "candy-factory: " << *error << '\n';
        return 2;
    }

    // Without --assets, an installed executable takes the assets installed beside it.
    if (!given("--assets"))
        assetsDir = platform::InstalledAssetsDir(SelfExecutable(argc > 0 ? argv[0] : nullptr)).string();

    if (prefs->parsed()) return RunPrefs(dataDir, prefsWords);
    if (tools->parsed()) {
        // The tools run in this process, so the assets root is set here before they start; an
        // empty folder leaves the root untouched.
        if (!assetsDir.empty()) platform::Assets::SetRoot(assetsDir);
        return RunToolsCommand(toolsWords, std::cout, std::cerr);
    }
    // Only a folder the user gave is passed on. One found beside the executable is not, and a run
    // without the option falls back on its own default.
    if (simulate->parsed()) {
        // `--assets` before `simulate` goes to the runs as if given after it.
        if (given("--assets")) simulateWords.insert(simulateWords.begin(), {"--assets", assetsDir});
        return RunSimulateCommand(simulateWords, SelfExecutable(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr);
    }

    // Copied only after the checks and after the subcommands have had their turn, as only the runs
    // of the game below use these fields.
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.sceneFile = sceneFile;
    options.inputFile = inputFile;
    options.screenshot = screenshot;
    // The screenshot is tested first, so it wins when --headless is given as well. Without either,
    // the game opens a window.
    if (!options.screenshot.empty()) return RunScreenshot(options);
    if (!options.headless) return RunWindowed(options);
    return RunHeadless(options);
}
