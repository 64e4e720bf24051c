/*
 * Turns the results of finished runs into three texts: a Markdown report, a CSV timeline and an
 * SVG chart. No file is read or written here: each of the three takes the runs, appends to one
 * string and returns it, so they share no changing state and can be called in any order. The
 * report works out the failures and the build times across seeds before it appends a section per
 * seed, while the chart draws two panels over one shared time axis. Small formatters escape text
 * for the place it lands in: a table cell, a CSV field or XML.
 */
#include "app/SimulateReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

// Seconds of play as "m:ss" or "h:mm:ss".
std::string Clock(double seconds) {
    // Rounding comes before the split into fields, so 59.6 s gives "1:00" and not "0:60"; 3725 s
    // gives "1:02:05". Negative times show as "0:00".
    const auto s = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// Whole amounts print without decimals and others with two, so 12 stays "12" and 12.5 becomes
// "12.50". The size test must come first: it keeps the cast within the range of long long.
std::string Money(double value) {
    if (std::abs(value) < 1e15 && value == std::floor(value)) return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{:.2f}", value);
}

// Text in a table cell: a bar would end the cell.
std::string Cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, or one already in the text would join with the added one
        // and change what it escapes.
        if (c == '|' || c == '\\' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Other text passes through unchanged.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Works one character at a time, so the ampersands it adds are not escaped a second time.
std::string XmlText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Money earned per minute between two minute lines (or the start, income 0 at t 0).
struct Rate {
    double from = 0, to = 0;  // seconds
    double earned = 0;
    double balance = 0;  // at `to`
    // 90 earned from 60 s to 180 s gives 90 * 60 / 120 = 45 a minute. An empty span gives 0
    // instead of dividing by zero.
    double PerMinute() const { return to > from ? earned * 60 / (to - from) : 0; }
};

// Rates over groups of `width` minute lines each.
std::vector<Rate> Rates(const std::vector<AutopilotMinute>& minutes, std::size_t width) {
    std::vector<Rate> rates;
    double t = 0, income = 0;
    // The width must be at least 1, as RateWidth ensures, or this loop would not advance.
    for (std::size_t i = 0; i < minutes.size(); i += width) {
        // The last group may be short: 7 lines at width 5 make groups that end at indexes 4 and 6.
        // Income is a running total, so what a group earned is its last income less that of the
        // group before.
        const AutopilotMinute& last = minutes[std::min(minutes.size(), i + width) - 1];
        rates.push_back({t, last.t, last.income - income, last.balance});
        t = last.t;
        income = last.income;
    }
    return rates;
}

// Minute lines per row of the report's money table, so that a long run stays short.
std::size_t RateWidth(std::size_t minutes) {
    // The first width that fits the lines into 30 rows wins: 100 lines do not fit at 1 or 2 but do
    // at 5 (room for 150), which makes 20 rows. Past 960 * 30 lines the width is the count divided
    // by 30, rounded up.
    constexpr std::size_t kRows = 30;
    for (std::size_t w : {1, 2, 5, 10, 15, 20, 30, 60, 120, 240, 480, 960})
        if (minutes <= w * kRows) return w;
    return (minutes + kRows - 1) / kRows;
}

// The time of the first build of each object in a run.
std::map<std::string, double> FirstBuilds(const AutopilotRun& run) {
    std::map<std::string, double> first;
    // emplace leaves an existing key alone, so an object built again keeps the time of its first
    // entry in the log.
    for (const AutopilotBuild& b : run.builds) first.emplace(b.object, b.t);
    return first;
}

// Appends one run's section to `md`. A failed run still gets the tables, filled with whatever its
// log held; start, end, minute lines, builds and idle lines may each be absent, and each has its
// own fallback or is left out.
void SeedSection(std::string& md, const SimulateSettings& settings, const SeedRun& run) {
    const AutopilotRun& log = run.log;
    md += fmt::format("\n## Seed {}\n\n", run.seed);
    if (auto failure = RunFailure(run)) {
        md += fmt::format("**Failed:** {}.\n\n", *failure);
        if (!run.lastLines.empty()) {
            md += "The last lines of its standard error:\n\n```\n";
            for (const std::string& line : run.lastLines) md += line + "\n";
            md += "```\n\n";
        }
    }
    // The level line is left open here so that the warning about a different level can join it
    // before the line break.
    if (log.start) {
        md += fmt::format("- Level {}: {} buildable objects, {} built at the start.", log.start->level,
                          log.start->objects, log.start->built);
        if (log.start->level != settings.level)
            md += fmt::format(" **Not the level asked for ({})**: the game played the level it had.", settings.level);
        md += '\n';
    } else {
        md += "- No start line.\n";
    }
    if (log.end)
        md += fmt::format("- {} at {} ({} s): {}/{} built.\n", log.end->complete ? "Every object built" : "Ran out",
                          Clock(log.end->t), fmt::format("{:.1f}", log.end->t), log.end->built, log.end->objects);
    if (!log.minutes.empty()) {
        // Income is a running total, so the last minute line gives the sum so far. That line can
        // be earlier than the end of the run, which is why its time is printed beside the count.
        const AutopilotMinute& last = log.minutes.back();
        md += fmt::format("- Buyers served: {} (by {}); money earned {}, balance {}.\n", last.served, Clock(last.t),
                          Money(last.income), Money(last.balance));
    } else {
        md += "- Buyers served: no minute line.\n";
    }

    md += "\n### Builds\n\n";
    if (log.builds.empty()) {
        md += "None.\n";
    } else {
        md += "| # | object | id | time | t (s) |\n|---:|---|---:|---:|---:|\n";
        int n = 0;
        for (const AutopilotBuild& b : log.builds)
            md += fmt::format("| {} | {} | {} | {} | {:.1f} |\n", ++n, Cell(b.object), b.id, Clock(b.t), b.t);
    }

    md += "\n### Money per minute\n\n";
    if (log.minutes.empty()) {
        md += "No minute lines.\n";
    } else {
        const std::size_t width = RateWidth(log.minutes.size());
        if (width > 1) md += fmt::format("Each row covers {} minute lines.\n\n", width);
        md += "| from | to | earned | money/min | balance at the end |\n|---:|---:|---:|---:|---:|\n";
        for (const Rate& r : Rates(log.minutes, width))
            md += fmt::format("| {} | {} | {} | {:.1f} | {} |\n", Clock(r.from), Clock(r.to), Money(r.earned),
                              r.PerMinute(), Money(r.balance));
    }

    md += "\n### Idle share\n\n";
    if (log.idle.empty()) {
        md += "No idle lines.\n";
    } else {
        md += "| station | idle |\n|---|---:|\n";
        for (const AutopilotIdle& i : log.idle) md += fmt::format("| {} | {:.0f} % |\n", Cell(i.object), i.share * 100);
    }
    if (log.problemCount > 0) {
        md += fmt::format("\n{} autopilot line{} did not read and {} left out:\n\n", log.problemCount,
                          log.problemCount == 1 ? "" : "s", log.problemCount == 1 ? "is" : "are");
        for (const std::string& p : log.problems) md += "- " + Cell(p) + "\n";
        // The count can be larger than the number of messages kept; the difference is stated so
        // that the total above still adds up.
        if (log.problemCount > static_cast<int>(log.problems.size()))
            md += fmt::format("- … and {} more\n", log.problemCount - static_cast<int>(log.problems.size()));
    }
}

// Ticks from 0 (or below, for negative values) to at least `high`: a step of 1, 2 or 5 times
// a power of ten, about five of them.
struct Axis {
    double low = 0, high = 1, step = 1;
};

// Picks the smallest of 1, 2, 5 or 10 times a power of ten that covers a fifth of the range, then
// widens both ends to multiples of it. For 0 to 730 the fifth is 146 and the power 100, so the
// step is 200 and the axis runs to 800. For -120 to 500 the step is also 200, and the axis runs
// from -200 to 600. Zero therefore falls on a tick.
Axis NiceAxis(double low, double high) {
    low = std::min(0.0, low);
    // A flat range is opened to a length of 1, since log10 needs a positive value and Panel
    // divides by the axis length.
    if (!(high > low)) high = low + 1;
    const double raw = (high - low) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Ten times the power is the fallback when even 5 is too small: a fifth of 800 takes the step
    // 1000.
    double step = power * 10;
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) {
            step = m * power;
            break;
        }
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

std::string TickLabel(double value, double step) {
    // Ticks are reached by repeated addition, so the one at zero may carry a tiny rounding error;
    // this prints it as a plain "0" without sign or decimals.
    if (std::abs(value) < step / 2) return "0";
    if (step >= 1 && std::abs(value) >= 1e6) {
        const double m = value / 1e6;
        return m == std::floor(m) ? fmt::format("{}M", static_cast<long long>(m)) : fmt::format("{:.1f}M", m);
    }
    if (step >= 1) return fmt::format("{}", static_cast<long long>(std::llround(value)));
    // Enough decimals to show the step: 0.2 needs one, 0.05 needs two.
    const int digits = std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 1, 6);
    return fmt::format("{:.{}f}", value, digits);
}

// Indexed by a run's position modulo the array size, both in Panel and in the legend of MoneySvg.
// The two must use the same index or the legend would name the wrong line; the eleventh run
// repeats the first colour.
constexpr std::array<const char*, 10> kColours = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                                  "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};

// One panel: frame, ticks, labels, and a polyline per run of the value `pick` takes.
template <class Pick>
void Panel(std::string& svg, const std::vector<SeedRun>& runs, double top, const char* title, const Axis& x,
           Pick pick) {
    // The plot ends at x = 90 + 640 = 730, left of the legend that MoneySvg draws from 760.
    constexpr double left = 90, width = 640, height = 260;
    // Both bounds start at 0, so the value axis includes zero even when no run has a minute line.
    double low = 0, high = 0;
    for (const SeedRun& r : runs)
        for (const AutopilotMinute& m : r.log.minutes) {
            low = std::min(low, pick(m));
            high = std::max(high, pick(m));
        }
    const Axis y = NiceAxis(low, high);
    const auto px = [&](double minutes) { return left + (minutes - x.low) / (x.high - x.low) * width; };
    // SVG's y grows downwards, so the value is subtracted from the bottom edge: y.low lands at top
    // + height and y.high at top.
    const auto py = [&](double value) { return top + height - (value - y.low) / (y.high - y.low) * height; };

    svg += fmt::format("<g class=\"panel\">\n<text x=\"{}\" y=\"{}\" font-size=\"15\" font-weight=\"bold\">{}</text>\n",
                       left, top - 10, title);
    svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#444\"/>\n", left,
                       top, width, height);
    // Half a step of slack keeps the last tick when the summed steps come out slightly above
    // x.high.
    for (double v = x.low; v <= x.high + x.step / 2; v += x.step) {
        const double at = px(v);
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#ddd\"/><line x1=\"{0:.1f}\" "
            "y1=\"{2}\" "
            "x2=\"{0:.1f}\" y2=\"{3}\" stroke=\"#444\"/><text x=\"{0:.1f}\" y=\"{4}\" "
            "text-anchor=\"middle\">{5}</text>\n",
            at, top, top + height, top + height + 5, top + height + 19, TickLabel(v, x.step));
    }
    for (double v = y.low; v <= y.high + y.step / 2; v += y.step) {
        const double at = py(v);
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#ddd\"/><line x1=\"{3}\" "
            "y1=\"{1:.1f}\" "
            "x2=\"{0}\" y2=\"{1:.1f}\" stroke=\"#444\"/><text x=\"{4}\" y=\"{5:.1f}\" text-anchor=\"end\">{6}</text>\n",
            left, at, left + width, left - 5, left - 8, at + 4, TickLabel(v, y.step));
    }
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">play time (minutes)</text>\n", left + width / 2,
                       top + height + 40);
    svg += fmt::format(
        "<text x=\"{0}\" y=\"{1}\" text-anchor=\"middle\" transform=\"rotate(-90 {0} {1})\">{2} (money)</text>\n",
        left - 62, top + height / 2, title);
    // A run without minute lines still gets a polyline, with no points, so there is one element
    // per run in the order of the legend.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::string points;
        for (const AutopilotMinute& m : runs[i].log.minutes) {
            if (!points.empty()) points += ' ';
            // Log times are in seconds and the axis is in minutes, hence the division by 60.
            points += fmt::format("{:.1f},{:.1f}", px(m.t / 60), py(pick(m)));
        }
        svg +=
            fmt::format("<polyline data-seed=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"1.5\" points=\"{}\"/>\n",
                        runs[i].seed, kColours[i % kColours.size()], points);
    }
    svg += "</g>\n";
}

}  // namespace

// Tests go from the earliest way to fail to the latest, and the first match is the reason given.
// The signal comes before the exit code because exitCode starts at -1, which would otherwise be
// reported for a run that never set it. An exit code of 0 is not enough: the log must also hold an
// end line.
std::optional<std::string> RunFailure(const SeedRun& run) {
    if (!run.started) return "could not be started: " + run.startError;
    if (run.signal != 0) return fmt::format("ended by signal {}", run.signal);
    if (run.exitCode != 0) return fmt::format("exit code {}", run.exitCode);
    if (!run.log.end) return std::string("no `Autopilot: done` or `Autopilot: complete` line");
    return std::nullopt;
}

// Sorts its own copy, so the caller's order is kept. For 3, 1, 2, 10 the middle pair is 2 and 3,
// which gives 2.5. The empty case must return first, as the lines below index into the values.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string SimulateReport(const SimulateSettings& settings, const std::vector<SeedRun>& runs) {
    std::string md = fmt::format(
        "# Autopilot simulation\n\nLevel {}, {} h of play per seed ({} frames at 60 fps), "
        "{} seed{}, {} at a time.\n",
        settings.level, settings.hours, std::llround(settings.hours * 3600 * 60), settings.seeds,
        settings.seeds == 1 ? "" : "s", settings.jobs);

    std::vector<std::string> failures;
    for (const SeedRun& r : runs)
        if (auto why = RunFailure(r)) failures.push_back(fmt::format("seed {}: {}", r.seed, *why));
    md += "\n## Summary\n\n";
    if (failures.empty()) {
        md += fmt::format("All {} runs ended well.\n", runs.size());
    } else {
        md += fmt::format("**{} of {} runs failed:**\n\n", failures.size(), runs.size());
        for (const std::string& f : failures) md += "- " + f + "\n";
    }

    // Objects by their median build time across the seeds that built them.
    std::map<std::string, std::vector<double>> times;
    // FirstBuilds gives at most one time per object and run, so the length of each list is the
    // number of seeds that built the object. Failed runs count here with the builds they logged.
    for (const SeedRun& r : runs)
        for (const auto& [object, t] : FirstBuilds(r.log)) times[object].push_back(t);
    struct Row {
        std::string object;
        double median, fastest, slowest;
        std::size_t seeds;
    };
    std::vector<Row> rows;
    // Each list has at least one time, because its key is made only when a time is added, so the
    // iterators from min_element and max_element can be dereferenced.
    for (const auto& [object, ts] : times)
        rows.push_back({object, Median(ts), *std::min_element(ts.begin(), ts.end()),
                        *std::max_element(ts.begin(), ts.end()), ts.size()});
    // The map yields objects in name order, and a stable sort keeps that order for equal medians,
    // so the same runs give the same table.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.median < b.median; });
    md += "\n### Median time to each build\n\n";
    if (rows.empty()) {
        md += "No run built anything.\n";
    } else {
        md += "| object | built in | median | fastest | slowest |\n|---|---:|---:|---:|---:|\n";
        for (const Row& r : rows)
            md += fmt::format("| {} | {}/{} | {} | {} | {} |\n", Cell(r.object), r.seeds, runs.size(), Clock(r.median),
                              Clock(r.fastest), Clock(r.slowest));
        md += "\nThe median is over the seeds that built the object; times are play time, m:ss or h:mm:ss.\n";
    }

    for (const SeedRun& r : runs) SeedSection(md, settings, r);

    // Describes the columns that TimelineCsv writes and the axes that MoneySvg draws; a change
    // there needs one here.
    md +=
        "\n## Files\n\n"
        "- `runs/seed-<n>/`: each run's output: `stderr.log` (what the report reads), `stdout.log`, and its data "
        "folder `data/` (store and `candy-factory.log`).\n"
        "- `timeline.csv`: one row per event of every run, in order of play time within a seed. Columns: `seed`; "
        "`t`, seconds of play; `balance`, `income` (money earned since the start) and `served` (buyers who paid "
        "since the start), filled on `minute` rows; `event`: `minute` (the autopilot's line every 60 s of play), "
        "`built` (a build paid for; `object` is its path, `id` its ID), `done` (the frames ran out) or "
        "`complete` (every object built).\n"
        "- `money.svg`: the balance and the income earned against play time in minutes, one line per seed.\n";
    return md;
}

std::string TimelineCsv(const std::vector<SeedRun>& runs) {
    std::string csv = "seed,t,balance,income,served,event,object,id\n";
    for (const SeedRun& r : runs) {
        // Builds, then minute lines, then the end, merged by time.
        std::vector<std::pair<double, std::string>> rows;
        // The empty fields stand for balance, income and served, and keep every row at the eight
        // columns of the header.
        for (const AutopilotBuild& b : r.log.builds)
            rows.emplace_back(b.t, fmt::format("{},{:.1f},,,,built,{},{}\n", r.seed, b.t, CsvField(b.object), b.id));
        for (const AutopilotMinute& m : r.log.minutes)
            rows.emplace_back(m.t, fmt::format("{},{:.1f},{},{},{},minute,,\n", r.seed, m.t, Money(m.balance),
                                               Money(m.income), m.served));
        if (r.log.end)
            rows.emplace_back(r.log.end->t, fmt::format("{},{:.1f},,,,{},,\n", r.seed, r.log.end->t,
                                                        r.log.end->complete ? "complete" : "done"));
        // Stability settles ties by the order of adding: at an equal time a build comes before the
        // minute line, and the end comes last.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& row : rows) csv += row.second;
    }
    return csv;
}

std::string MoneySvg(const std::vector<SeedRun>& runs) {
    // Stays 0 when no run has a minute line; NiceAxis then makes an axis of length 1.
    double last = 0;
    for (const SeedRun& r : runs)
        for (const AutopilotMinute& m : r.log.minutes) last = std::max(last, m.t / 60);
    const Axis x = NiceAxis(0, last);
    const double legendHeight = 22.0 * static_cast<double>(runs.size());
    // 700 leaves room for the second panel, whose axis title sits at 380 + 260 + 40 = 680. The
    // legend takes 22 per run and makes the image taller once it needs more: 30 runs give 60 + 660
    // = 720.
    const double height = std::max(700.0, 60 + legendHeight);
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"{0}\" viewBox=\"0 0 900 {0}\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"900\" height=\"{0}\" fill=\"white\"/>\n",
        height);
    // Both panels get the same time axis, so a moment in the upper one lies straight above the
    // same moment in the lower one.
    Panel(svg, runs, 40, "Balance", x, [](const AutopilotMinute& m) { return m.balance; });
    Panel(svg, runs, 380, "Income earned", x, [](const AutopilotMinute& m) { return m.income; });
    svg += "<g class=\"legend\">\n";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const double y = 50 + 22.0 * static_cast<double>(i);
        svg += fmt::format(
            "<line x1=\"760\" y1=\"{0}\" x2=\"785\" y2=\"{0}\" stroke=\"{1}\" stroke-width=\"3\"/><text x=\"792\" "
            "y=\"{2}\">{3}</text>\n",
            y, kColours[i % kColours.size()], y + 4,
            XmlText(fmt::format("seed {}{}", runs[i].seed, runs[i].log.minutes.empty() ? " (no data)" : "")));
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
