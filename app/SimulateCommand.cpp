/*
 * Plays one level with several seeds, each in a child process of its own, and writes a report on
 * all of them. RunSimulateCommand parses the words into SimulateOptions and hands them to
 * RunSimulation, which keeps up to `jobs` children running. PrepareSeed must come before Spawn for
 * each seed, since the child finds its level in the data folder made there. The children's stderr
 * logs are the way back: Follow reads them for progress while a child runs, and the whole log is
 * parsed once it has ended. A failed seed is recorded in its SeedRun and does not stop the others.
 */
#include "app/SimulateCommand.h"

#include "app/AutopilotLog.h"
#include "app/CommandLine.h"
#include "app/SimulateReport.h"
#include "flow/base/Constants.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Prefs.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSimulateUsage =
    "usage: simulate [--level N] [--hours H] [--seeds K] [--out DIR] [--jobs J] [--assets DIR]";

constexpr long long kMaxFrames = 1000000000;  // what --frames takes
constexpr int kMaxLevel = 1000;
constexpr int kMaxSeeds = 10000;
constexpr int kMaxJobs = 1024;

// Returns the complaint, or nothing when `out` was set; `out` is left alone on failure. Both
// bounds are allowed values.
std::optional<std::string> ReadCount(std::string_view option, std::string_view text, int low, int high, int& out) {
    int n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // On overflow from_chars still moves past all the digits, so "99999999999" passes this test
    // and is reported as out of range below, not as something other than a number.
    if (text.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return fmt::format("simulate {}: {} is not a whole number", option, Quoted(text));
    if (ec == std::errc::result_out_of_range || n < low || n > high)
        return fmt::format("simulate {}: {} is out of range; give {} to {}", option, Quoted(text), low, high);
    out = n;
    return std::nullopt;
}

std::optional<std::string> ReadHours(std::string_view text, double& hours) {
    double h = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, h);
    // from_chars also accepts "inf" and "nan", which the finite check turns away.
    if (text.empty() || ptr != end || ec == std::errc::invalid_argument || !std::isfinite(h))
        return fmt::format("simulate --hours: {} is not a number of hours", Quoted(text));
    // The limit in hours at 60 frames a second: 1000000000 / 216000 is about 4629.6, which the
    // message rounds down to 4629.
    const double most = static_cast<double>(kMaxFrames) / (3600.0 * 60.0);
    // A positive time can still round to no frame at all: 0.000002 hours is 0.43 frames and is
    // refused, while 0.000003 hours is 0.65 and counts as one.
    if (ec == std::errc::result_out_of_range || h <= 0 || SimulateFrames(h) < 1 || h > most)
        return fmt::format("simulate --hours: {} is out of range; give more than 0 and at most {:.0f} hours",
                           Quoted(text), std::floor(most));
    hours = h;
    return std::nullopt;
}

// Wall-clock seconds as m:ss or h:mm:ss.
std::string Elapsed(std::chrono::steady_clock::duration d) {
    // 3725 seconds give 1, 62 % 60 = 2 and 5, printed as 1:02:05; 65 seconds print as 1:05.
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// A file that cannot be opened reads as empty text, which is what a seed that never started may
// have for a log.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last `count` lines of `text`, each cut to a readable length.
std::vector<std::string> LastLines(std::string_view text, std::size_t count) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < count) {
        // Without this the newline that ends the text would count as an empty last line.
        if (text.ends_with('\n')) text.remove_suffix(1);
        const auto nl = text.rfind('\n');
        const std::string_view line = nl == std::string_view::npos ? text : text.substr(nl + 1);
        const std::string quoted = Quoted(line);
        // Quoted makes the line printable; the substr drops the quote marks it puts at both ends.
        // Inserting at the front restores the file's order, as the text is walked from its end.
        lines.insert(lines.begin(), quoted.substr(1, quoted.size() - 2));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(0, nl);
    }
    return lines;
}

// One seed's process while it runs, and the play time its log has shown so far.
struct Child {
    std::size_t index = 0;
    pid_t pid = -1;
    fs::path stderrFile;
    std::uintmax_t readTo = 0;  // bytes of stderrFile read for the progress
    double played = 0;          // seconds of play its last minute line gave
};

// The last "Autopilot: minute" time in what the child wrote since the last look.
void Follow(Child& child) {
    std::ifstream in(child.stderrFile, std::ios::binary);
    if (!in) return;
    // Continues where the last look stopped, so a long log is not parsed again from the start on
    // every poll.
    in.seekg(static_cast<std::streamoff>(child.readTo));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto lastLine = chunk.rfind('\n');
    if (lastLine == std::string::npos) return;
    // Takes whole lines only, since the child may be in the middle of writing one. If 100 bytes
    // came and the last newline is at index 79, 80 are used and the other 20 are read again next
    // time.
    chunk.resize(lastLine + 1);
    child.readTo += chunk.size();
    const AutopilotRun seen = ReadAutopilotLog(chunk);
    // With no new minute line the earlier time stands, so the progress does not fall back to zero.
    if (!seen.minutes.empty()) child.played = seen.minutes.back().t;
}

// Reports progress in two ways: on a terminal one line is redrawn in place, otherwise each ended
// run gets a line of its own. Keeps references to the options and the stream, so both must outlive
// it.
class Progress {
public:
    Progress(const SimulateOptions& options, std::ostream& err)
        : _options(options), _err(err), _begin(std::chrono::steady_clock::now()) {}

    void Show(int done, double playedSeconds, bool force) {
        if (!_options.terminal) return;
        const auto now = std::chrono::steady_clock::now();
        // Limits redrawing to five times a second; `force` is for the first line and for ended
        // runs, which must show at once.
        if (!force && now - _shown < std::chrono::milliseconds(200)) return;
        _shown = now;
        constexpr int kWidth = 24;
        const double total = _options.hours * 3600 * _options.seeds;
        // The clamp keeps `filled` between 0 and 24, as a negative count for the dots would become
        // a huge string length. Half the play time fills 12 places.
        const double share = std::clamp(playedSeconds / total, 0.0, 1.0);
        const int filled = static_cast<int>(share * kWidth);
        const std::string line = fmt::format("simulate [{}{}] {}/{} seeds, {:.1f}/{:.1f} h played, {} elapsed",
                                             std::string(filled, '#'), std::string(kWidth - filled, '.'), done,
                                             _options.seeds, playedSeconds / 3600, total / 3600, Elapsed(now - _begin));
        // Spaces wipe what a longer line before left.
        _err << '\r' << line << std::string(_width > line.size() ? _width - line.size() : 0, ' ') << std::flush;
        _width = line.size();
    }

    // A run that ended: a line of its own when standard error is not a terminal.
    void Ended(std::uint64_t seed, const std::optional<std::string>& failure, int done, double playedSeconds) {
        if (_options.terminal) {
            if (failure) {
                // Wipes the bar and leaves the failure as a lasting line. The cursor is then on a
                // fresh line, so there is no old width left to cover when Show redraws the bar.
                _err << '\r' << std::string(_width, ' ') << '\r'
                     << fmt::format("simulate: seed {} failed: {}\n", seed, *failure);
                _width = 0;
            }
            Show(done, playedSeconds, true);
            return;
        }
        _err << fmt::format("simulate: seed {} {} ({}/{} seeds, {:.1f}/{:.1f} h played, {} elapsed)\n", seed,
                            failure ? "failed: " + *failure : std::string("done"), done, _options.seeds,
                            playedSeconds / 3600, _options.hours * _options.seeds,
                            Elapsed(std::chrono::steady_clock::now() - _begin));
    }

    void Finish() {
        // Ends the redrawn line so that later messages do not continue on it.
        if (_options.terminal && _width > 0) _err << '\n';
    }

private:
    const SimulateOptions& _options;
    std::ostream& _err;
    std::chrono::steady_clock::time_point _begin, _shown;
    std::size_t _width = 0;
};

// The seed's folder made anew, with the level to play stored in its data folder.
std::optional<std::string> PrepareSeed(const SimulateOptions& options, const fs::path& folder) {
    std::error_code ec;
    // Preferences left from an earlier run would change how this one starts. Removing a folder
    // that does not exist is no error.
    fs::remove_all(folder, ec);
    if (ec) return fmt::format("cannot clear {}: {}", folder.string(), ec.message());
    fs::create_directories(folder / "data", ec);
    if (ec) return fmt::format("cannot create {}: {}", (folder / "data").string(), ec.message());
    try {
        // The store is local to this block, so it is destroyed before Spawn starts a child on the
        // same data folder.
        platform::Prefs prefs(folder / "data" / "prefs.sqlite3");
        // The option counts levels from 1 and the store from 0, so `--level 1` is saved as 0.
        prefs.SetInt(Constants::PreferenceKeyNames::CURRENT_LEVEL_NUMBER, options.level - 1);
        prefs.Save();
        if (prefs.HasUnsavedChanges()) return fmt::format("cannot write {}", prefs.File().string());
    } catch (const platform::PrefsError& e) {
        return e.what();
    }
    return std::nullopt;
}

// Starts the child of one seed, its output in `folder`; the error when it cannot be started.
std::optional<std::string> Spawn(const SimulateOptions& options, std::uint64_t seed, const fs::path& folder,
                                 pid_t& pid) {
    std::vector<std::string> args = {options.child, "--headless",
                                     "--autopilot", "--keep-playing",
                                     "--frames",    std::to_string(SimulateFrames(options.hours)),
                                     "--seed",      std::to_string(seed),
                                     "--data-dir",  (folder / "data").string()};
    if (!options.assets.empty()) {
        args.push_back("--assets");
        args.push_back(options.assets.string());
    }
    // `argv` points into the strings of `args`, so `args` must not change from here until the
    // child is started. The null pointer ends the list, as exec-style calls require.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string out = (folder / "stdout.log").string();
    const std::string err = (folder / "stderr.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so children cannot take keystrokes from the terminal.
    // Output and errors go to separate files, and the stderr one is what Follow and the final
    // parse read.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The error comes back as the return value, not through errno. The `p` form searches PATH when
    // the name has no slash, which covers the bare name SelfExecutable may return.
    const int code = posix_spawnp(&pid, options.child.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) return fmt::format("{}: {}", options.child, std::generic_category().message(code));
    return std::nullopt;
}

}  // namespace

// Counts 60 frames to a second of play, so one hour is 216000 frames.
long long SimulateFrames(double hours) { return std::llround(hours * 3600.0 * 60.0); }

// Takes `--level 3` as well as `--level=3`. On an error `options` may already hold the values read
// before it, so the caller should not go on with it.
std::optional<std::string> ParseSimulateWords(const std::vector<std::string>& words, SimulateOptions& options) {
    static const std::vector<std::string> known = {"--level", "--hours", "--seeds", "--out", "--jobs", "--assets"};
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string option = words[i];
        std::optional<std::string> given;
        // Splits at the first equals sign, so `--out=a=b` names the folder "a=b". `--out=` gives
        // an empty value and does not take the next word instead.
        if (const auto eq = option.find('='); option.starts_with("--") && eq != std::string::npos) {
            given = option.substr(eq + 1);
            option.resize(eq);
        }
        if (std::find(known.begin(), known.end(), option) == known.end())
            return fmt::format("simulate: {} is not an option of simulate; {}", Quoted(option), kSimulateUsage);
        // The next word is the value whatever it looks like: `--level --jobs` fails because
        // "--jobs" is not a number.
        if (!given && i + 1 < words.size()) given = words[++i];
        if (!given) return fmt::format("simulate {}: needs a value", option);
        if (std::find(seen.begin(), seen.end(), option) != seen.end())
            return fmt::format("simulate {}: given twice", option);
        seen.push_back(option);
        const std::string& value = *given;

        std::optional<std::string> error;
        if (option == "--level") error = ReadCount(option, value, 1, kMaxLevel, options.level);
        if (option == "--seeds") error = ReadCount(option, value, 1, kMaxSeeds, options.seeds);
        if (option == "--jobs") error = ReadCount(option, value, 1, kMaxJobs, options.jobs);
        if (option == "--hours") error = ReadHours(value, options.hours);
        if (option == "--out") {
            if (value.empty()) return std::string("simulate --out: the folder name is empty");
            std::error_code ec;
            // A folder that does not exist yet is accepted, as RunSimulation creates it.
            if (fs::exists(value, ec) && !fs::is_directory(value, ec))
                return fmt::format("simulate --out: {} is a file, not a folder", Quoted(value));
            options.out = value;
        }
        if (option == "--assets") {
            error = CheckExistingFolder("--assets", value);
            if (error) error = "simulate " + *error;
            options.assets = value;
        }
        if (error) return error;
    }
    return std::nullopt;
}

// Returns 0 only when all report files were written and no run failed; failed runs still get a
// report.
int RunSimulation(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(options.out / "runs", ec);
    if (ec || !fs::is_directory(options.out / "runs")) {
        err << fmt::format("simulate: cannot create {}{}\n", (options.out / "runs").string(),
                           ec ? ": " + ec.message() : "");
        return 1;
    }

    // Sized once and never grown, so references to its elements stay valid and results stay in
    // seed order whichever child ends first.
    std::vector<SeedRun> runs(static_cast<std::size_t>(options.seeds));
    std::vector<Child> running;
    Progress progress(options, err);
    std::size_t next = 0;
    int done = 0;
    double finishedPlay = 0;
    // Play time of ended runs plus what the running ones have logged so far.
    const auto played = [&] {
        double total = finishedPlay;
        for (const Child& c : running) total += c.played;
        return total;
    };
    const auto folderOf = [&](std::size_t i) { return options.out / "runs" / fmt::format("seed-{}", i); };
    // Called once for each seed, also for one that could not be started. A child must have left
    // `running` before this, or `played` would count its time twice.
    const auto finish = [&](std::size_t i) {
        SeedRun& run = runs[i];
        const std::string text = ReadFile(folderOf(i) / "stderr.log");
        run.log = ReadAutopilotLog(text);
        run.lastLines = LastLines(text, 5);
        // The end line has the exact time; a run that broke off before it counts up to its last
        // minute line.
        if (run.log.end)
            finishedPlay += run.log.end->t;
        else if (!run.log.minutes.empty())
            finishedPlay += run.log.minutes.back().t;
        ++done;
        progress.Ended(run.seed, RunFailure(run), done, played());
    };

    progress.Show(0, 0, true);
    while (next < runs.size() || !running.empty()) {
        // Fills the free places. A seed that fails to start is finished at once and takes none, so
        // the loop goes straight on to the next seed.
        while (next < runs.size() && static_cast<int>(running.size()) < options.jobs) {
            const std::size_t i = next++;
            SeedRun& run = runs[i];
            run.seed = i;
            const fs::path folder = folderOf(i);
            pid_t pid = -1;
            std::optional<std::string> problem = PrepareSeed(options, folder);
            if (!problem) problem = Spawn(options, run.seed, folder, pid);
            if (problem) {
                run.startError = *problem;
                finish(i);
                continue;
            }
            run.started = true;
            running.push_back({i, pid, folder / "stderr.log"});
        }
        bool ended = false;
        for (std::size_t c = 0; c < running.size();) {
            int status = 0;
            // WNOHANG returns 0 for a child that is still running, so one slow seed does not hold
            // up the look at the others.
            const pid_t got = waitpid(running[c].pid, &status, WNOHANG);
            if (got == 0) {
                Follow(running[c]);
                ++c;
                continue;
            }
            SeedRun& run = runs[running[c].index];
            // No status could be had for this child, so -1 stands in for an exit code.
            if (got < 0) {
                run.exitCode = -1;
            } else if (WIFSIGNALED(status)) {
                run.signal = WTERMSIG(status);
            } else {
                run.exitCode = WEXITSTATUS(status);
            }
            // Copied before the erase, which destroys this entry. The next child then moves into
            // position `c`, so `c` is not advanced here.
            const std::size_t index = running[c].index;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(c));
            finish(index);
            ended = true;
        }
        // Sleeps only when nothing ended, so a place that became free is filled without delay.
        if (!ended && !running.empty()) {
            progress.Show(done, played(), false);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    progress.Finish();

    // More jobs than seeds never run at once, so the settings give the smaller number: 16 jobs for
    // 5 seeds are reported as 5.
    SimulateSettings settings{options.level, options.hours, options.seeds, std::min(options.jobs, options.seeds),
                              options.out};
    bool written = true;
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"report.md", SimulateReport(settings, runs)},
                                     {"timeline.csv", TimelineCsv(runs)},
                                     {"money.svg", MoneySvg(runs)}}) {
        // A failed write does not end the loop, so the remaining files are still tried.
        if (!platform::WriteTextFile(options.out / name, text)) {
            err << fmt::format("simulate: cannot write {}\n", (options.out / name).string());
            written = false;
        }
    }
    int failed = 0;
    for (const SeedRun& r : runs) failed += RunFailure(r) ? 1 : 0;
    if (written) out << fmt::format("simulate: report in {}\n", (options.out / "report.md").string());
    if (failed > 0) err << fmt::format("simulate: {} of {} runs failed; the report names them\n", failed, runs.size());
    return written && failed == 0 ? 0 : 1;
}

// Finds the path for starting this program again. The /proc link is tried first because it does
// not depend on argv[0], the working directory or PATH; the rest is for systems without it.
std::string SelfExecutable(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    const std::string name = argv0 ? argv0 : "candy-factory";
    // A name with a slash is relative to the working directory and is not looked up in PATH.
    if (name.find('/') != std::string::npos) return fs::absolute(name, ec).string();
    if (const char* path = std::getenv("PATH")) {
        std::string_view dirs = path;
        while (!dirs.empty()) {
            const auto colon = dirs.find(':');
            // For the last folder `colon` is npos and substr takes all that remains; `dirs` then
            // becomes empty and ends the loop.
            const fs::path candidate = fs::path(dirs.substr(0, colon)) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        }
    }
    return name;
}

int RunSimulateCommand(const std::vector<std::string>& words, const std::string& self, std::ostream& out,
                       std::ostream& err) {
    SimulateOptions options;
    // The default is one job per hardware thread. hardware_concurrency may return 0 when the
    // number is unknown, which the clamp raises to 1. Set before parsing so that `--jobs` can
    // replace it.
    options.jobs =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs)));
    if (auto error = ParseSimulateWords(words, options)) {
        err << *error << '\n';
        return 2;
    }
    const char* child = std::getenv(kSimulateChildVariable);
    // The environment variable replaces the program to start; unset or empty, this program runs
    // itself.
    options.child = child && *child ? child : self;
    options.terminal = ::isatty(STDERR_FILENO) == 1;
    return RunSimulation(options, out, err);
}

CLI::App* AddSimulateSubcommand(CLI::App& app, std::vector<std::string>& words) {
    auto* sub = app.add_subcommand("simulate", "Play the autopilot headless for several seeds and report the runs");
    // Leaves all words after `simulate` to ParseSimulateWords, so CLI11 does not try to match
    // `--level` and the others itself. `words` is filled during parsing and must outlive it.
    sub->prefix_command();
    sub->footer(std::string(kSimulateUsage));
    sub->callback([sub, &words] { words = sub->remaining(); });
    return sub;
}
