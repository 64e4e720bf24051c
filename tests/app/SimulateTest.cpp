// `candy-factory simulate`: the autopilot's log lines read into a run, the report, timeline and
// chart made from runs, the command's words, and whole simulations whose child is a shell script
// standing in for the autopilot.

#include "app/AutopilotLog.h"
#include "app/SimulateCommand.h"
#include "app/SimulateReport.h"
#include "platform/content/FieldReader.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace simulate_test {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::Occurrences;
namespace fs = std::filesystem;

// Follows a simulation from the autopilot's log text to the files made from it, first piece by
// piece and then whole. ReadAutopilotLog turns text into an AutopilotRun, Finished wraps that in a
// SeedRun as if a child had ended well, and the report, timeline and chart are made from a list of
// such runs. The later tests parse the command's words and run real simulations in which a shell
// script takes the autopilot's place, so the expected times and failures are those the script
// produces for each seed. Fixture logs are read from disk and everything written goes to temporary
// folders.
const fs::path kFixtures = fs::path(CANDY_TEST_FIXTURES) / "simulate";
// Built from kFixtures, so it has to stay below it: variables at namespace scope in one file are
// initialised in the order they are written.
const std::string kStandIn = (kFixtures / "autopilot-stand-in.sh").string();

// Reads the file again on each call, so a test can change its copy without touching another's.
AutopilotRun FixtureRun() { return ReadAutopilotLog(platform::ReadTextFile(kFixtures / "run.log")); }

// A run with exit code 0 and no signal set; tests that need a failure change single fields of the
// result afterwards.
SeedRun Finished(std::uint64_t seed, AutopilotRun log) {
    SeedRun run;
    run.seed = seed;
    run.started = true;
    run.exitCode = 0;
    run.log = std::move(log);
    return run;
}

// ---- Reading the log ----

TEST(SimulateLog, ReadsEveryAutopilotLineOfALogFile) {
    const AutopilotRun run = FixtureRun();
    // Start and end are optional, so their presence is asserted before they are read.
    ASSERT_TRUE(run.start);
    EXPECT_EQ(run.start->level, 1);
    EXPECT_EQ(run.start->objects, 5);
    EXPECT_EQ(run.start->built, 1);

    // The size is asserted before the elements are used; an index past the end would crash the
    // test program instead of failing one test.
    ASSERT_EQ(run.builds.size(), 3u);
    EXPECT_EQ(run.builds[0].object, "Level1/SugarField");
    EXPECT_EQ(run.builds[0].id, 2);
    EXPECT_DOUBLE_EQ(run.builds[0].t, 30.0);
    EXPECT_EQ(run.builds[2].object, "Level1/Shop Front/CaramelTray");  // a name with a space
    EXPECT_DOUBLE_EQ(run.builds[2].t, 200.0);

    // The warning line is not the autopilot's; the one with t=oops does not read.
    ASSERT_EQ(run.minutes.size(), 3u);
    EXPECT_DOUBLE_EQ(run.minutes[1].t, 120.0);
    EXPECT_DOUBLE_EQ(run.minutes[1].balance, 15);
    EXPECT_DOUBLE_EQ(run.minutes[1].income, 65);
    EXPECT_EQ(run.minutes[2].served, 11);

    ASSERT_EQ(run.idle.size(), 2u);
    EXPECT_EQ(run.idle[1].object, "Level1/Shop Front/CaramelTray");
    EXPECT_DOUBLE_EQ(run.idle[1].share, 0.6);

    ASSERT_TRUE(run.end);
    EXPECT_FALSE(run.end->complete);
    EXPECT_DOUBLE_EQ(run.end->t, 200.0);
    EXPECT_EQ(run.end->built, 4);
    EXPECT_EQ(run.end->objects, 5);

    // A line that does not read is left out of the lists, but it is quoted here with its number in
    // the file, counted from 1.
    ASSERT_EQ(run.problems.size(), 1u);
    EXPECT_THAT(run.problems[0], HasSubstr("line 8: t= is not a time: \"Autopilot: minute t=oops"));
    EXPECT_EQ(run.problemCount, 1);
}

TEST(SimulateLog, EachLineReadsOrIsNamedAsAProblem) {
    struct Case {
        const char* line;
        const char* problem;  // empty: the line reads
    };
    // The lines that read show what is allowed: a trailing carriage return, keys in any order, an
    // unknown extra key, a bracketed prefix, negative balances and ids. Limits come in pairs: a
    // share of 1.00 reads and 1.5 does not, and built=3/3 may be complete while 2/3 may not.
    const Case cases[] = {
        {"Autopilot: minute t=60.0 balance=5 income=10 served=1\r", ""},
        {"Autopilot: minute served=1 income=10 balance=-5 t=60.0 extra=1", ""},
        {"[12] [0.20] Autopilot: built A/B id=-4 t=0.0", ""},
        {"Autopilot: idle Tray share=1.00", ""},
        {"Autopilot: complete t=9.0 built=3/3", ""},
        {"Autopilot: money t=9.25 balance=-2 income=30", ""},
        {"Autopilot: money t=9.25 balance=2", "money has no income="},
        {"Autopilot: money t=x balance=2 income=3", "t= is not a time"},
        {"Autopilot: money t=1.0 balance=2 income=1e16", "income= is not a number"},
        {"Autopilot: minute t=60.0 balance=5 income=10", "minute has no served="},
        {"Autopilot: minute t=60.0 t=61.0 balance=5 income=10 served=1", "\"t\" is given twice"},
        {"Autopilot: minute t=nan balance=5 income=10 served=1", "t= is not a time"},
        {"Autopilot: minute t=-1.0 balance=5 income=10 served=1", "t= is not a time"},
        {"Autopilot: minute t=1.0 balance=1e300 income=10 served=1", "balance= is not a number"},
        {"Autopilot: minute t=1.0 balance=5 income=10 served=-1", "served= is not a count"},
        {"Autopilot: minute t=1.0 balance 5", "\"balance\" is not key=value"},
        {"Autopilot: built id=3 t=1.0", "built needs an object and id="},
        {"Autopilot: built A id=x t=1.0", "id= is not a whole number"},
        {"Autopilot: built A id=3", "t= is not a time"},
        {"Autopilot: idle Tray share=1.5", "share= is not a number from 0 to 1"},
        {"Autopilot: idle share=0.5", "idle needs an object and share="},
        {"Autopilot: done t=5.0 built=4/3", "built= is not n/m"},
        {"Autopilot: done t=5.0", "done has no built="},
        {"Autopilot: complete t=5.0 built=2/3", "complete with objects left to build"},
        {"Autopilot: start level=0 objects=3 built=0", "level= is not a level number"},
        {"Autopilot: frobnicate", "unknown line kind \"frobnicate\""},
    };
    for (const Case& c : cases) {
        const AutopilotRun run = ReadAutopilotLog(std::string("other line\n") + c.line + "\n");
        // The first character of an empty C string is its terminating zero, so this picks the
        // cases that should read.
        if (*c.problem == 0) {
            // The list is empty when the case passes, so its first element is read only if there
            // is one.
            EXPECT_EQ(run.problemCount, 0) << c.line << ": " << (run.problems.empty() ? "" : run.problems[0]);
            // The sum shows that the line became exactly one record of some kind, not none and not
            // two.
            EXPECT_EQ(run.minutes.size() + run.builds.size() + run.idle.size() + run.money.size() + (run.end ? 1 : 0),
                      1u)
                << c.line;
        } else {
            ASSERT_EQ(run.problems.size(), 1u) << c.line;
            EXPECT_THAT(run.problems[0], HasSubstr("line 2: " + std::string(c.problem))) << c.line;
            // A refused line leaves nothing behind, not even the keys that did read before the bad
            // one.
            EXPECT_TRUE(run.minutes.empty() && run.builds.empty() && run.idle.empty() && run.money.empty() && !run.end)
                << c.line;
        }
    }
    // Lines that are not the autopilot's are not problems.
    EXPECT_EQ(ReadAutopilotLog("warning: Autopilot: done t=1.0 built=0/0\nxAutopilot: done\n").problemCount, 0);
}

TEST(SimulateLog, ReadsEveryChangeOfTheBalanceInOrder) {
    const AutopilotRun run = ReadAutopilotLog(platform::ReadTextFile(kFixtures / "money.log"));
    struct Row {
        double t, balance, income;
    };
    // Income is a running total that spending does not lower: at 40.0 the balance drops from 2 to
    // 1 and income stays 2. In the last row income rises by 5 while the balance falls by 3, so 8
    // was spent, and the balance may go below zero.
    const Row rows[] = {{25.0, 1, 1}, {25.02, 2, 2}, {40.0, 1, 2}, {40.02, 0, 2}, {40.07, -3, 7}};
    // Equal sizes are required first because the loop indexes both lists.
    ASSERT_EQ(run.money.size(), std::size(rows));
    for (std::size_t i = 0; i < run.money.size(); ++i) {
        EXPECT_DOUBLE_EQ(run.money[i].t, rows[i].t) << i;
        EXPECT_DOUBLE_EQ(run.money[i].balance, rows[i].balance) << i;
        EXPECT_DOUBLE_EQ(run.money[i].income, rows[i].income) << i;
    }
    ASSERT_EQ(run.problems.size(), 2u);
    // Both bad lines are reported under their own numbers and add no row to the money list.
    EXPECT_THAT(run.problems[0], HasSubstr("line 7: t= goes back in time"));
    EXPECT_THAT(run.problems[1], HasSubstr("line 8: money has no income="));
    // The money lines do not disturb the other kinds: the minute line and the end of the same log
    // are still read.
    ASSERT_EQ(run.minutes.size(), 1u);
    EXPECT_TRUE(run.end);
}

TEST(SimulateLog, OrderAndRepeatsAreChecked) {
    // Six lines, of which three are kept: the first start, the minute at 120 s and the done line.
    // Each of the others contradicts a line before it and becomes a problem.
    const AutopilotRun run = ReadAutopilotLog(
        "Autopilot: start level=2 objects=3 built=0\n"
        "Autopilot: start level=3 objects=3 built=0\n"
        "Autopilot: minute t=120.0 balance=1 income=1 served=0\n"
        "Autopilot: minute t=60.0 balance=1 income=1 served=0\n"
        "Autopilot: done t=120.0 built=0/3\n"
        "Autopilot: complete t=130.0 built=3/3\n");
    // The first start line wins; the second, for level 3, changes nothing.
    EXPECT_EQ(run.start->level, 2);
    EXPECT_EQ(run.minutes.size(), 1u);
    // A run ends once: the complete line is refused although its time is later and its counts are
    // right.
    EXPECT_FALSE(run.end->complete);
    ASSERT_EQ(run.problems.size(), 3u);
    EXPECT_THAT(run.problems[0], HasSubstr("a second start line"));
    EXPECT_THAT(run.problems[1], HasSubstr("t= goes back in time"));
    EXPECT_THAT(run.problems[2], HasSubstr("complete after the run ended"));
}

TEST(SimulateLog, KeepsTheFirstProblemsAndCountsTheRest) {
    std::string text;
    // A minute line without any keys does not read, so every one of these lines is a problem.
    for (int i = 0; i < kMaxProblems + 5; ++i) text += "Autopilot: minute\n";
    const AutopilotRun run = ReadAutopilotLog(text);
    EXPECT_EQ(run.problems.size(), static_cast<std::size_t>(kMaxProblems));
    // The list is capped to keep a broken log from filling the report, while the count goes on and
    // tells how many there were.
    EXPECT_EQ(run.problemCount, kMaxProblems + 5);
}

// ---- Report, timeline and chart ----

// The fixture's run as seed 0, and a second seed that built the field later and the machine never.
std::vector<SeedRun> TwoRuns() {
    // Seed 1 ends with built=2/5, the object built at the start plus the field. Seed 0 ends with
    // 4/5 in the same way, from three builds.
    std::vector<SeedRun> runs = {Finished(0, FixtureRun()),
                                 Finished(1, ReadAutopilotLog("Autopilot: start level=1 objects=5 built=1\n"
                                                              "Autopilot: built Level1/SugarField id=2 t=50.0\n"
                                                              "Autopilot: minute t=60.0 balance=3 income=3 served=1\n"
                                                              "Autopilot: done t=60.0 built=2/5\n"))};
    return runs;
}

TEST(SimulateReport, GivesEachSeedsBuildsMoneyServedAndIdleAndTheMedians) {
    // The options in braces are the level, hours, seeds, jobs and output folder. 0.05 h is 180 s,
    // and at 60 frames a second that makes 10800 frames.
    const std::string md = SimulateReport({1, 0.05, 2, 2, "out"}, TwoRuns());
    EXPECT_THAT(md, HasSubstr("Level 1, 0.05 h of play per seed (10800 frames at 60 fps), 2 seeds, 2 at a time."));
    EXPECT_THAT(md, HasSubstr("All 2 runs ended well."));
    // Medians across seeds: the field at 30 s and 50 s, the others in one seed only.
    EXPECT_THAT(md, HasSubstr("| Level1/SugarField | 2/2 | 0:40 | 0:30 | 0:50 |"));
    // Built by one seed of the two at 100 s, so the median and both ends of the range are the same
    // 1:40.
    EXPECT_THAT(md, HasSubstr("| Level1/CaramelMachine | 1/2 | 1:40 | 1:40 | 1:40 |"));
    EXPECT_THAT(md, HasSubstr("| Level1/Shop Front/CaramelTray | 1/2 | 3:20 | 3:20 | 3:20 |"));
    // An object more seeds built, and built sooner, stands above the others.
    EXPECT_LT(md.find("| Level1/SugarField | 2/2"), md.find("| Level1/CaramelMachine | 1/2"));

    // Cuts out seed 0's section, from its heading to the next one, so that a row of seed 1 or of
    // the summary cannot satisfy the checks below.
    const std::string seed0 = md.substr(md.find("## Seed 0"), md.find("## Seed 1") - md.find("## Seed 0"));
    EXPECT_THAT(seed0, HasSubstr("Level 1: 5 buildable objects, 1 built at the start."));
    EXPECT_THAT(seed0, HasSubstr("Ran out at 3:20 (200.0 s): 4/5 built."));
    // Buyers and money come from the last minute line, at 180 s, not from the end at 200 s; that
    // is why the text says by 3:00.
    EXPECT_THAT(seed0, HasSubstr("Buyers served: 11 (by 3:00); money earned 125, balance 40."));
    EXPECT_THAT(seed0, HasSubstr("| 1 | Level1/SugarField | 2 | 0:30 | 30.0 |"));
    EXPECT_THAT(seed0, HasSubstr("| 3 | Level1/Shop Front/CaramelTray | 4 | 3:20 | 200.0 |"));
    // Income differences between minute lines, from 0 at the start.
    EXPECT_THAT(seed0, HasSubstr("| 0:00 | 1:00 | 20 | 20.0 | 4 |"));
    // Income went from 20 to 65 in this minute, which gives 45; the last column is the balance at
    // its end, not a difference.
    EXPECT_THAT(seed0, HasSubstr("| 1:00 | 2:00 | 45 | 45.0 | 15 |"));
    EXPECT_THAT(seed0, HasSubstr("| 2:00 | 3:00 | 60 | 60.0 | 40 |"));
    EXPECT_THAT(seed0, HasSubstr("| Level1/CaramelMachine | 25 % |"));
    EXPECT_THAT(seed0, HasSubstr("| Level1/Shop Front/CaramelTray | 60 % |"));
    EXPECT_THAT(seed0, HasSubstr("1 autopilot line did not read"));
    // The columns of timeline.csv are told.
    EXPECT_THAT(md, HasSubstr("`timeline.csv`: one row per event"));
    for (const char* column : {"`seed`", "`t`", "`balance`", "`income`", "`served`", "`event`", "`object`", "`id`"})
        EXPECT_THAT(md, HasSubstr(column)) << column;
}

TEST(SimulateReport, NamesFailedRunsAndALevelThatWasNotTheOneAskedFor) {
    std::vector<SeedRun> runs = TwoRuns();
    // The log still has its done line; a bad exit code alone is enough to make the run a failed
    // one.
    runs[1].exitCode = 3;
    runs[1].lastLines = {"error: something broke"};
    // The opposite case: exit code 0, but the log stops without an end line.
    SeedRun noEnd = Finished(2, ReadAutopilotLog("Autopilot: start level=1 objects=5 built=1\n"));
    SeedRun killed = Finished(3, {});
    // This run has an empty log as well, and the report names the signal rather than the missing
    // end line.
    killed.signal = 9;
    // Not made by Finished, because that marks a run as started.
    SeedRun notStarted;
    notStarted.seed = 4;
    notStarted.startError = "no/such/program: No such file or directory";
    runs.insert(runs.end(), {noEnd, killed, notStarted});
    // Asks for level 2 while the logs say level 1, which brings the last warning checked here.
    const std::string md = SimulateReport({2, 1, 5, 1, "out"}, runs);
    EXPECT_THAT(md, HasSubstr("**4 of 5 runs failed:**"));
    EXPECT_THAT(md, HasSubstr("- seed 1: exit code 3\n"));
    EXPECT_THAT(md, HasSubstr("- seed 2: no `Autopilot: done` or `Autopilot: complete` line\n"));
    EXPECT_THAT(md, HasSubstr("- seed 3: ended by signal 9\n"));
    EXPECT_THAT(md, HasSubstr("- seed 4: could not be started: no/such/program: No such file or directory\n"));
    EXPECT_THAT(md, Not(HasSubstr("- seed 0:")));
    // The last lines of a failed run are quoted in a code block, so Markdown does not reformat
    // them.
    EXPECT_THAT(md, HasSubstr("```\nerror: something broke\n```"));
    EXPECT_THAT(md, HasSubstr("**Not the level asked for (2)**"));
}

TEST(SimulateReport, LongRunsShowMoneyInGroupsOfMinutes) {
    std::string text;
    // 100 minute lines in which income grows by 6 a minute. In groups of 5 that makes 20 rows,
    // each with 30 earned or 6.0 a minute.
    for (int m = 1; m <= 100; ++m)
        text += fmt::format("Autopilot: minute t={}.0 balance=0 income={} served=0\n", m * 60, m * 6);
    const std::string md = SimulateReport({1, 2, 1, 1, "out"}, {Finished(0, ReadAutopilotLog(text))});
    EXPECT_THAT(md, HasSubstr("Each row covers 5 minute lines."));
    EXPECT_THAT(md, HasSubstr("| 0:00 | 5:00 | 30 | 6.0 | 0 |"));
    // The last row runs from minute 95 to minute 100; from one hour on, times are written with
    // hours.
    EXPECT_THAT(md, HasSubstr("| 1:35:00 | 1:40:00 | 30 | 6.0 | 0 |"));
    // The rate stands once in each row, so counting it counts the rows.
    EXPECT_EQ(Occurrences(md, " | 6.0 | "), 20);
}

TEST(SimulateReport, TimelineHasARowPerMinuteLineBuildAndEnd) {
    std::vector<SeedRun> runs = TwoRuns();
    // A comma and quotes in a name: the field has to be quoted and the quotes inside it doubled,
    // or the row would fall into too many columns.
    runs[1].log.builds[0].object = "Level1/Odd, \"named\"";
    // Rows go by seed and then by time, with builds and minute lines merged. At equal times the
    // end comes last, as at 200.0 for seed 0 and 60.0 for seed 1. Columns that an event has no
    // value for stay empty, so each row has eight fields.
    EXPECT_EQ(TimelineCsv(runs),
              "seed,t,balance,income,served,event,object,id\n"
              "0,30.0,,,,built,Level1/SugarField,2\n"
              "0,60.0,4,20,2,minute,,\n"
              "0,100.0,,,,built,Level1/CaramelMachine,3\n"
              "0,120.0,15,65,6,minute,,\n"
              "0,180.0,40,125,11,minute,,\n"
              "0,200.0,,,,built,Level1/Shop Front/CaramelTray,4\n"
              "0,200.0,,,,done,,\n"
              "1,50.0,,,,built,\"Level1/Odd, \"\"named\"\"\",2\n"
              "1,60.0,3,3,1,minute,,\n"
              "1,60.0,,,,done,,\n");
}

struct Point {
    double x, y;
};

// The points of every polyline in `svg`, in order.
std::vector<std::vector<Point>> Polylines(const std::string& svg) {
    std::vector<std::vector<Point>> lines;
    // The regex needs a name of its own: the iterator keeps a pointer to it, and a temporary would
    // be gone by the first step. Excluding > keeps the match inside one tag.
    const std::regex polyline("<polyline [^>]*points=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline); it != std::sregex_iterator(); ++it) {
        // The reference holds until the next emplace_back, which may move the vectors; it is not
        // used beyond this pass of the loop.
        std::vector<Point>& points = lines.emplace_back();
        std::istringstream in((*it)[1].str());
        std::string pair;
        // Points are separated by spaces and their coordinates by a comma; a coordinate that is
        // not a number makes stod throw, which fails the test.
        while (in >> pair)
            points.push_back({std::stod(pair.substr(0, pair.find(','))), std::stod(pair.substr(pair.find(',') + 1))});
    }
    return lines;
}

TEST(SimulateReport, ChartHasALinePerSeedInEachPanelWithAxesAndALegend) {
    const std::string svg = MoneySvg(TwoRuns());
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    // Two seeds in two panels, balance and income.
    EXPECT_EQ(Occurrences(svg, "<polyline "), 4);
    EXPECT_EQ(Occurrences(svg, "play time (minutes)"), 2);
    EXPECT_THAT(svg, HasSubstr(">Balance (money)</text>"));
    EXPECT_THAT(svg, HasSubstr(">Income earned (money)</text>"));
    EXPECT_THAT(svg, HasSubstr(">seed 0</text>"));
    EXPECT_THAT(svg, HasSubstr(">seed 1</text>"));
    // Minute ticks 0 to 3; income ticks up to 125 and beyond in steps of 50.
    for (const char* tick : {">0</text>", ">1</text>", ">2</text>", ">3</text>", ">50</text>", ">150</text>"})
        EXPECT_THAT(svg, HasSubstr(tick)) << tick;

    const auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 4u);
    // The polylines go by panel and then by seed: 0 and 1 are the balances, 2 and 3 the incomes.
    EXPECT_EQ(lines[0].size(), 3u);  // seed 0's balance: a point per minute line
    // Seed 1 has a single minute line, so its polyline is one point.
    EXPECT_EQ(lines[1].size(), 1u);
    // Each point lies in its panel's frame, later minutes further right, more money higher.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first two lines belong to the upper panel, with y from 40 to 300, and the others to
        // the lower one, with y from 380 to 640.
        const double top = i < 2 ? 40 : 380;
        for (const Point& p : lines[i]) {
            EXPECT_GE(p.x, 90);
            EXPECT_LE(p.x, 730);
            EXPECT_GE(p.y, top);
            EXPECT_LE(p.y, top + 260);
        }
    }
    EXPECT_LT(lines[2][0].x, lines[2][2].x);
    // In SVG y grows downwards, so the larger income of the last minute has the smaller y.
    EXPECT_GT(lines[2][0].y, lines[2][2].y);
    EXPECT_DOUBLE_EQ(lines[2][0].x, lines[3][0].x);  // both seeds' first minute, on one time axis
}

// ---- The command's words ----

TEST(SimulateCommand, ReadsItsOptions) {
    SimulateOptions options;
    // Both spellings are mixed, a value as the next word and one after an equals sign.
    ASSERT_EQ(ParseSimulateWords({"--level", "3", "--hours=0.5", "--seeds", "7", "--out", "x/y", "--jobs=2"}, options),
              std::nullopt);
    EXPECT_EQ(options.level, 3);
    EXPECT_DOUBLE_EQ(options.hours, 0.5);
    EXPECT_EQ(options.seeds, 7);
    EXPECT_EQ(options.out, "x/y");
    EXPECT_EQ(options.jobs, 2);
    // Half an hour is 1800 s, or 108000 frames at 60 a second.
    EXPECT_EQ(SimulateFrames(0.5), 108000);
    // 4629 is the most hours the option takes; its 999864000 frames still fit a 32-bit int.
    EXPECT_EQ(SimulateFrames(4629), 999864000);
}

TEST(SimulateCommand, BadWordsGetOneLineAndExitTwo) {
    testsupport::TempDir dir("candy-simulate");
    // A plain file for the case that names it as the output folder.
    dir.Write("file", "x");
    const std::string out = (dir / "out").string();
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--level", "0"}, "simulate --level: \"0\" is out of range; give 1 to 1000"},
        {{"--level", "two"}, "simulate --level: \"two\" is not a whole number"},
        {{"--level", "99999999999"}, "simulate --level: \"99999999999\" is out of range"},
        {{"--hours", "-1"}, "simulate --hours: \"-1\" is out of range"},
        {{"--hours", "0"}, "simulate --hours: \"0\" is out of range"},
        {{"--hours", "5000"}, "simulate --hours: \"5000\" is out of range; give more than 0 and at most 4629 hours"},
        {{"--hours", "inf"}, "simulate --hours: \"inf\" is not a number of hours"},
        {{"--hours", "1h"}, "simulate --hours: \"1h\" is not a number of hours"},
        {{"--seeds", "0"}, "simulate --seeds: \"0\" is out of range; give 1 to 10000"},
        {{"--jobs", "0"}, "simulate --jobs: \"0\" is out of range; give 1 to 1024"},
        {{"--jobs="}, "simulate --jobs: \"\" is not a whole number"},
        {{"--out", ""}, "simulate --out: the folder name is empty"},
        {{"--out", (dir / "file").string()}, "is a file, not a folder"},
        {{"--assets", (dir / "none").string()}, "simulate --assets: "},
        {{"--level"}, "simulate --level: needs a value"},
        {{"--level", "1", "--level", "2"}, "simulate --level: given twice"},
        {{"--speed", "2"}, "simulate: \"--speed\" is not an option of simulate; usage: simulate [--level N]"},
        {{"7"}, "simulate: \"7\" is not an option of simulate"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        // Cases that do not test --out get a good one in front, so a bad word taken by mistake
        // would write into the temporary folder and be seen by the last check. Every case has at
        // least one word, so the first can be read.
        if (words[0] != "--out") words.insert(words.begin(), {"--out", out});
        std::ostringstream o, e;
        EXPECT_EQ(RunSimulateCommand(words, kStandIn, o, e), 2) << c.message;
        EXPECT_THAT(e.str(), HasSubstr(c.message));
        // One newline means one line of complaint, without a usage text after it.
        EXPECT_EQ(Occurrences(e.str(), "\n"), 1) << e.str();
        EXPECT_EQ(o.str(), "");
    }
    // All words are checked before anything is written, so the output folder must not exist even
    // after this many attempts.
    EXPECT_FALSE(fs::exists(out));
}

// ---- Whole simulations ----

// The environment variable naming the child, for the life of the object.
class ChildVariable {
public:
    // The game started by RunGame inherits this process's environment and finds the child's name
    // there. The 1 replaces a value that is already set.
    explicit ChildVariable(const std::string& program) { ::setenv(kSimulateChildVariable, program.c_str(), 1); }
    ~ChildVariable() { ::unsetenv(kSimulateChildVariable); }
};

// "running=N" of each stand-in's standard output: how many ran at once when it started.
std::vector<int> Concurrency(const fs::path& out, int seeds) {
    std::vector<int> counts;
    for (int s = 0; s < seeds; ++s) {
        const std::string text = platform::ReadTextFile(out / "runs" / fmt::format("seed-{}", s) / "stdout.log");
        // The number follows the equals sign, and stoi stops at the first character that is not a
        // digit. Text without a number makes it throw, which fails the test.
        counts.push_back(std::stoi(text.substr(text.find('=') + 1)));
    }
    return counts;
}

TEST(SimulateRun, RunsEverySeedAndWritesTheReport) {
    testsupport::TempDir dir("candy-simulate");
    const fs::path out = dir / "sim";
    ChildVariable child(kStandIn);
    const testsupport::RunResult r =
        testsupport::RunGame("simulate --level 2 --hours 0.05 --seeds 3 --jobs 1 --out '" + out.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    // Not a terminal: a plain line per run.
    EXPECT_THAT(r.out, HasSubstr("simulate: seed 0 done (1/3 seeds, "));
    EXPECT_THAT(r.out, HasSubstr("simulate: seed 2 done (3/3 seeds, "));
    EXPECT_THAT(r.out, HasSubstr("simulate: report in " + (out / "report.md").string()));
    EXPECT_THAT(r.out, Not(HasSubstr("\r")));
    // With one job at a time, each child counts itself and no other.
    EXPECT_EQ(Concurrency(out, 3), (std::vector<int>{1, 1, 1}));

    // The child got the frames for 0.05 h and its seed; the level was stored in its data folder.
    const std::string md = platform::ReadTextFile(out / "report.md");
    EXPECT_THAT(md, HasSubstr("All 3 runs ended well."));
    // The three seeds build the field at 60, 61 and 62 s, so the median is 1:01.
    EXPECT_THAT(md, HasSubstr("| Level1/SugarField | 3/3 | 1:01 | 1:00 | 1:02 |"));
    EXPECT_THAT(md, HasSubstr("Every object built at 2:20 (140.0 s): 3/3 built."));
    EXPECT_THAT(md, HasSubstr("Ran out at 3:00 (180.0 s): 1/3 built."));
    EXPECT_THAT(md, HasSubstr("**Not the level asked for (2)**"));  // the stand-in always says level 1
    for (int s = 0; s < 3; ++s) {
        const std::string data = (out / "runs" / fmt::format("seed-{}", s) / "data").string();
        // Level 2 was asked for and 1 is stored: the stored number counts from 0.
        EXPECT_EQ(testsupport::RunGame("prefs --data-dir '" + data + "' get CurrentLevelNumber").out, "1\n");
    }
    const std::string csv = platform::ReadTextFile(out / "timeline.csv");
    EXPECT_TRUE(
        csv.starts_with("seed,t,balance,income,served,event,object,id\n"
                        "0,60.0,,,,built,Level1/SugarField,1\n"
                        "0,60.0,10,20,2,minute,,\n"))
        << csv;
    EXPECT_THAT(csv, HasSubstr("\n2,140.0,,,,complete,,\n"));
    // Seeds 0 and 1 reach three full minutes; seed 2 completes at 140 s, after two.
    EXPECT_EQ(Occurrences(csv, ",minute,"), 3 + 3 + 2);
    // Three seeds in two panels.
    EXPECT_EQ(Occurrences(platform::ReadTextFile(out / "money.svg"), "<polyline "), 6);

    // A second simulation in the same folder starts each seed afresh.
    const testsupport::RunResult again =
        testsupport::RunGame("simulate --hours 0.02 --seeds 1 --out '" + out.string() + "'");
    ASSERT_EQ(again.code, 0) << again.out;
    // 0.02 h is 72 s, which holds one full minute. Had the log of the first simulation been kept
    // and added to, its three minute lines would be counted too.
    EXPECT_EQ(Occurrences(platform::ReadTextFile(out / "runs/seed-0/stderr.log"), "Autopilot: minute"), 1);
}

TEST(SimulateRun, NamesTheRunsThatFailAndExitsOne) {
    testsupport::TempDir dir("candy-simulate");
    const fs::path out = dir / "sim";
    ChildVariable child(kStandIn);
    const testsupport::RunResult r =
        testsupport::RunGame("simulate --hours 0.05 --seeds 5 --jobs 2 --out '" + out.string() + "'");
    // Exit code 1 says that the simulation ran but some seeds failed; bad words give 2.
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("simulate: seed 3 failed: exit code 3 ("));
    EXPECT_THAT(r.out, HasSubstr("simulate: seed 4 failed: no `Autopilot: done` or `Autopilot: complete` line ("));
    EXPECT_THAT(r.out, HasSubstr("simulate: 2 of 5 runs failed; the report names them"));
    // An upper limit and not an exact number, because a child may start when no other is running.
    for (int running : Concurrency(out, 5)) EXPECT_LE(running, 2);
    const std::string md = platform::ReadTextFile(out / "report.md");
    EXPECT_THAT(md, HasSubstr("**2 of 5 runs failed:**\n\n- seed 3: exit code 3\n- seed 4: no `Autopilot: done`"));
    // The closing fence right after this line shows that it is the last one quoted for a failed
    // run.
    EXPECT_THAT(md, HasSubstr("Autopilot: idle Level1/CaramelMachine share=0.50\n```"));
}

TEST(SimulateRun, ATerminalSeesOneLineRedrawnAndAChildThatCannotStartFails) {
    testsupport::TempDir dir("candy-simulate");
    // The simulation is called directly, because the output of a started game is captured and
    // would not count as a terminal. The child comes from the options here, not from the
    // environment.
    SimulateOptions options;
    options.hours = 0.02;
    options.seeds = 2;
    options.jobs = 2;
    options.out = dir / "sim";
    options.child = kStandIn;
    options.terminal = true;
    std::ostringstream out, err;
    EXPECT_EQ(RunSimulation(options, out, err), 0) << err.str();
    // Both seeds together make 0.04 h, which rounds to 0.0 with one decimal.
    EXPECT_THAT(err.str(),
                HasSubstr("\rsimulate [........................] 0/2 seeds, 0.0/0.0 h played, 0:00 elapsed"));
    EXPECT_THAT(err.str(), HasSubstr("] 2/2 seeds, 0.0/0.0 h played, "));
    // Each redraw goes back with a carriage return; one newline at the very end leaves the cursor
    // on a fresh line.
    EXPECT_EQ(Occurrences(err.str(), "\n"), 1);
    EXPECT_TRUE(err.str().ends_with("\n"));

    // The same options and folder again, now with a program that does not exist.
    options.child = (dir / "no-such-program").string();
    options.terminal = false;
    std::ostringstream out2, err2;
    EXPECT_EQ(RunSimulation(options, out2, err2), 1);
    EXPECT_THAT(err2.str(), HasSubstr("simulate: seed 0 failed: could not be started: "));
    // The report is written even if no child could start, and it names the second seed as well as
    // the first.
    EXPECT_THAT(platform::ReadTextFile(options.out / "report.md"), HasSubstr("- seed 1: could not be started: "));
}

}  // namespace simulate_test
