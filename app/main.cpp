// candy-factory: the game, its headless runs, and the support commands.

#include "app/GameRun.h"
#include "app/PrefsCommand.h"
#include "platform/device/DeviceFiles.h"
#include "platform/core/Log.h"
#include "platform/device/Prefs.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

// `--data-dir` may come before or after `prefs`; take it out of the words wherever it stands.
bool TakeDataDir(std::vector<std::string>& words, std::filesystem::path& dataDir, std::string& error) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--data-dir") {
            if (i + 1 >= words.size()) {
                error = "--data-dir needs a folder";
                return false;
            }
            dataDir = words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
        if (w.rfind("--data-dir=", 0) == 0) {
            dataDir = w.substr(11);
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return true;
}

int RunPrefs(std::filesystem::path dataDir, std::vector<std::string> words) {
    std::string error;
    if (!TakeDataDir(words, dataDir, error)) {
        std::cerr << "candy-factory prefs: " << error << '\n';
        return 2;
    }
    if (dataDir.empty()) dataDir = platform::DefaultDataDir();
    if (auto problem = PrepareDataDir(dataDir)) {
        std::cerr << "candy-factory: " << *problem << '\n';
        return 1;
    }
    try {
        platform::Prefs prefs(dataDir / "prefs.sqlite3");
        return RunPrefsCommand(prefs, words, std::cout, std::cerr);
    } catch (const platform::PrefsError& e) {
        std::cerr << "candy-factory: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Candy Factory: gather, cook and sell candy; build out the factory."};
    app.set_version_flag("--version", "candy-factory 0.1");

    RunOptions options;
    std::string dataDir, assetsDir, sceneFile;
    app.add_flag("--headless", options.headless, "Run without a window on a fixed frame time");
    app.add_option("--frames", options.frames, "Frames to run headless (default 600)")->check(CLI::Range(0, 1000000000));
    app.add_option("--dt", options.dt, "Frame time in seconds for headless runs (default 1/60)")
        ->check(CLI::Range(1e-6f, 1.0f));
    app.add_option("--seed", options.seed, "Seed of the random numbers (default 0)");
    app.add_option("--data-dir", dataDir, "Folder for saved preferences and the log (default: the XDG data folder)");
    app.add_option("--assets", assetsDir, "Folder holding the game's assets")->check(CLI::ExistingDirectory);
    app.add_option("--scene", sceneFile, "Run this scene file instead of the build list")->check(CLI::ExistingFile);
    std::string inputFile, screen;
    app.add_option("--input", inputFile, "Play the input in this file of JSON lines (headless runs)")
        ->check(CLI::ExistingFile);
    app.add_option("--screen", screen, "Screen size in pixels, WIDTHxHEIGHT (default 1080x1920)");
    app.add_flag("--dev-panel", options.devPanel, "Switch the in-game developer panel on for this run");
    app.add_flag("--scene-levels", options.sceneLevels, "Load levels as scenes instead of level templates for this run");

    std::vector<std::string> prefsWords;
    CLI::App* prefs = AddPrefsSubcommand(app, prefsWords);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "candy-factory: " << e.what() << "\nRun with --help for the options.\n";
        return 2;
    }

    if (prefs->parsed()) return RunPrefs(dataDir, prefsWords);

    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.sceneFile = sceneFile;
    options.inputFile = inputFile;
    if (!screen.empty()) {
        if (auto error = ParseScreenSize(screen, options.screenWidth, options.screenHeight)) {
            std::cerr << "candy-factory: " << *error << '\n';
            return 2;
        }
    }
    if (!options.headless) {
        std::cerr << "candy-factory: this build has no renderer yet, so the game cannot open a window; "
                     "run it with --headless\n";
        return 2;
    }
    return RunHeadless(options);
}
