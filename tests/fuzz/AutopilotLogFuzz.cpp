// Autopilot logs through the simulate command's reader: any text reads into a run whose values
// are in range, and the report, timeline and chart are made from it.

#include "app/AutopilotLog.h"
#include "app/SimulateReport.h"
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Parses the input once, checks the run that comes out, then hands that same run to the three
// writers as the log of one finished seed. The reader's values are checked first, so a bad number
// is reported against the reader before a writer meets it. Nothing is caught here: an exception
// from the reader or a writer fails the input just as a broken Expect does.
CANDY_FUZZ_TARGET(AutopilotLog) {
    const AutopilotRun run = ReadAutopilotLog(input);
    // Infinity passes t >= 0, so it takes isfinite to refuse it.
    const auto time = [](double t) { return std::isfinite(t) && t >= 0; };
    for (const AutopilotBuild& b : run.builds)
        candyfuzz::Expect(time(b.t) && !b.object.empty(), "a build out of range");
    for (std::size_t i = 0; i < run.minutes.size(); ++i) {
        const AutopilotMinute& m = run.minutes[i];
        candyfuzz::Expect(time(m.t) && std::isfinite(m.balance) && std::isfinite(m.income) && m.served >= 0,
                          "a minute line out of range");
        // Equal times are allowed; only a step back fails.
        candyfuzz::Expect(i == 0 || m.t >= run.minutes[i - 1].t, "minute lines out of order");
    }
    for (const AutopilotIdle& i : run.idle)
        candyfuzz::Expect(i.share >= 0 && i.share <= 1, "an idle share out of 0..1");
    // With 4 objects, 3 built passes only when the run is not marked complete.
    if (run.end)
        candyfuzz::Expect(time(run.end->t) && run.end->built <= run.end->objects &&
                              (!run.end->complete || run.end->built == run.end->objects),
                          "an end line out of range");
    candyfuzz::Expect(run.problems.size() == static_cast<std::size_t>(std::min(run.problemCount, kMaxProblems)),
                      "problems kept and counted disagree");

    SeedRun seed;
    seed.started = true;
    seed.exitCode = 0;
    seed.log = run;
    const std::vector<SeedRun> runs = {seed};
    const std::string md = SimulateReport({1, 1, 1, 1, "out"}, runs);
    candyfuzz::Expect(md.starts_with("# Autopilot simulation\n"), "a report without its title");
    const std::string csv = TimelineCsv(runs);
    // The last 1 is the line present without any event: 2 builds, 3 minutes and an end make 7.
    const std::size_t rows = run.builds.size() + run.minutes.size() + (run.end ? 1 : 0) + 1;
    candyfuzz::Expect(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) == rows,
                      "a timeline row per event");
    const std::string svg = MoneySvg(runs);
    candyfuzz::Expect(
        svg.ends_with("</svg>\n") && svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos,
        "a chart that does not close or has a number that is not one");
}
