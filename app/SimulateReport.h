#pragma once
// What `candy-factory simulate` writes from the runs it read: report.md, timeline.csv and
// money.svg, each made as text here so that tests read it without running anything.

#include "app/AutopilotLog.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// The command's settings, as the report's head states them.
struct SimulateSettings {
    int level = 1;  // 1-based
    double hours = 1;
    int seeds = 1;
    int jobs = 1;
    std::filesystem::path out;
};

/// One seed's run: how its process ended and what its log said.
struct SeedRun {
    std::uint64_t seed = 0;
    bool started = false;  // the process could be started
    int exitCode = -1;     // when it exited
    int signal = 0;        // when a signal ended it
    std::string startError;
    /// The last lines of its standard error, shown for a failed run.
    std::vector<std::string> lastLines;
    AutopilotRun log;
};

/// Why the run failed ("exit code 3", "no `Autopilot: done` or `complete` line", ...), or
/// nothing when it did not.
std::optional<std::string> RunFailure(const SeedRun& run);

/// The median of `values` (the mean of the middle two for an even count); 0 when empty.
double Median(std::vector<double> values);

/// report.md: per seed the builds with their times, money per minute over the run, buyers
/// served and each station's idle share; then the median time to each build across seeds, the
/// runs that failed, and what timeline.csv holds.
std::string SimulateReport(const SimulateSettings& settings, const std::vector<SeedRun>& runs);

/// timeline.csv: `seed,t,balance,income,served,event,object,id`, one row per minute line, build
/// and end of each run, in order of time within a seed.
std::string TimelineCsv(const std::vector<SeedRun>& runs);

/// money.svg: the balance and the cumulative income against play time in minutes, one panel
/// each, one line per seed, with axes, ticks and a legend.
std::string MoneySvg(const std::vector<SeedRun>& runs);
