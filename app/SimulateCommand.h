#pragma once
// `candy-factory simulate`: plays the autopilot headless for several seeds, each in a process of
// its own, and writes a report of the runs.
//   simulate [--level N] [--hours H] [--seeds K] [--out DIR] [--jobs J] [--assets DIR]
// Seed n runs `<child> --headless --autopilot --frames <H h at 60 fps> --seed n --data-dir
// DIR/runs/seed-<n>/data` with level N stored in that folder first, at most J at once; its
// standard error goes to DIR/runs/seed-<n>/stderr.log, which the report reads. The child is this
// executable, or the program the environment variable CANDY_SIMULATE_CHILD names.
// Exit 0: every run ended with its done or complete line; 1: a run failed or the output could
// not be written; 2: the words are wrong.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

/// The environment variable naming a program to run instead of this executable.
constexpr const char* kSimulateChildVariable = "CANDY_SIMULATE_CHILD";

struct SimulateOptions {
    int level = 1;  // 1-based
    double hours = 1;
    int seeds = 4;
    int jobs = 1;  // RunSimulateCommand's default: the number of cores
    std::filesystem::path out = "simulation";
    std::filesystem::path assets;  // empty: the child's default
    std::string child;             // the program each run starts
    bool terminal = false;         // progress as one redrawn line rather than a line per run
};

/// Frames of `hours` of play at 60 frames per second.
long long SimulateFrames(double hours);

/// Reads the words after `simulate` into `options` (the other fields stay as they are); returns
/// a one-line message naming what is wrong, or nothing.
std::optional<std::string> ParseSimulateWords(const std::vector<std::string>& words, SimulateOptions& options);

/// Runs every seed and writes the report; `out` gets where it went, `err` the progress and the
/// failures. Returns the exit code (0 or 1).
int RunSimulation(const SimulateOptions& options, std::ostream& out, std::ostream& err);

/// This executable: /proc/self/exe, else `argv0` made absolute (looked up on PATH when it names
/// no folder).
std::string SelfExecutable(const char* argv0);

/// The command from the words after `simulate`: the child from the environment or `self`,
/// jobs by default one per core, progress redrawn when standard error is a terminal.
int RunSimulateCommand(const std::vector<std::string>& words, const std::string& self, std::ostream& out,
                       std::ostream& err);

/// Adds the `simulate` subcommand to `app`; once parsed, `words` holds every word after it.
CLI::App* AddSimulateSubcommand(CLI::App& app, std::vector<std::string>& words);
