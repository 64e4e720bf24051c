#pragma once
// The autopilot's lines in a run's log, read into one struct. Lines read as standard error
// prints them ("Autopilot: minute t=60.0 ...") or as the log file does, after "[frame] [time] ".
//   Autopilot: start level=<1-based> objects=<buildable> built=<already built>
//   Autopilot: built <object path> id=<ID> t=<seconds>
//   Autopilot: minute t=<seconds> balance=<money> income=<earned since start> served=<buyers>
//   Autopilot: money t=<seconds> balance=<money> income=<earned since start>   (each change)
//   Autopilot: idle <object path> share=<0..1>
//   Autopilot: done t=<seconds> built=<n>/<m>      (complete: every object built)
// Other lines are not the autopilot's and are skipped; an autopilot line that does not read is
// kept as a problem naming its line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AutopilotBuild {
    std::string object;
    long long id = 0;
    double t = 0;  // seconds of play
};

struct AutopilotMinute {
    double t = 0;
    double balance = 0;
    double income = 0;  // cumulative since the start
    long long served = 0;
};

struct AutopilotMoney {
    double t = 0;
    double balance = 0;
    double income = 0;  // cumulative since the start
};

struct AutopilotIdle {
    std::string object;
    double share = 0;  // 0..1
};

struct AutopilotStart {
    int level = 0;  // 1-based
    int objects = 0;
    int built = 0;
};

struct AutopilotEnd {
    bool complete = false;  // every object built; else the frames ran out ("done")
    double t = 0;
    int built = 0;
    int objects = 0;
};

struct AutopilotRun {
    std::optional<AutopilotStart> start;
    std::vector<AutopilotBuild> builds;
    std::vector<AutopilotMinute> minutes;
    std::vector<AutopilotMoney> money;  // every change of the balance, in order
    std::vector<AutopilotIdle> idle;
    std::optional<AutopilotEnd> end;  // the first done/complete line
    /// "line N: <why>: <the line, quoted>", at most kMaxProblems of them.
    std::vector<std::string> problems;
    int problemCount = 0;  // all of them, the ones not kept included
};

/// Problems an AutopilotRun keeps word for word; the rest are only counted.
constexpr int kMaxProblems = 20;

/// Reads every autopilot line of `text` (a whole log). Never throws on any input.
AutopilotRun ReadAutopilotLog(std::string_view text);
