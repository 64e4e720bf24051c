/*
 * Turns the text of a whole log into an AutopilotRun, one line at a time. The function at the
 * bottom cuts out a line, strips its ending and bracketed prefix, and hands what follows the tag
 * to a Reader, which picks the line kind, checks the fields and adds a record to the run it holds
 * by reference. Failure comes back as an optional string: empty means the line was taken in, a
 * value says why it was not. The run is touched only after a line has passed its checks, so a
 * refused line leaves no half-filled record.
 */
#include "app/AutopilotLog.h"

#include "app/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

namespace {

// The trailing space belongs to the tag, so the text handed to Reader::Line starts right at the
// line kind.
constexpr std::string_view kTag = "Autopilot: ";

// The log file's "[frame] [game time] " in front of a line, when it has one.
std::string_view WithoutFilePrefix(std::string_view line) {
    // Takes off at most two bracketed groups: "[12] [3.5] Autopilot: x" loses "[12] " and then
    // "[3.5] ". A bracket that is never closed by "] " leaves the rest as it stands.
    for (int i = 0; i < 2 && line.starts_with('['); ++i) {
        const auto close = line.find("] ");
        if (close == std::string_view::npos) break;
        line.remove_prefix(close + 2);
    }
    return line;
}

// Money and seconds stay below this, so sums and scales of them stay finite.
constexpr double kLargest = 1e15;

bool ReadNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // ptr == end refuses trailing text such as "60s". from_chars also reads "inf" and "nan"; the
    // size test stops both, since a comparison with NaN is false.
    return ec == std::errc() && ptr == end && std::abs(out) <= kLargest;
}

template <class T>
bool ReadInteger(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // A number too large for T sets ec, so it is refused and not wrapped.
    return ec == std::errc() && ptr == end;
}

bool ReadTime(std::string_view text, double& t) { return ReadNumber(text, t) && t >= 0; }

// "key=value key=value": every key once; keys not asked for are left alone.
std::optional<std::string> ReadFields(std::string_view text, std::map<std::string_view, std::string_view>& fields) {
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // Two spaces in a row give an empty word, which is passed over.
        if (word.empty()) continue;
        // The first '=' splits the word: "a=b=c" is key a with value "b=c", and "a=" has an empty
        // value, which the number readers refuse.
        const auto eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0) return fmt::format("{} is not key=value", Quoted(word));
        // emplace keeps the first value and reports the second. Keys and values are views into the
        // log's text, so the map must not outlive it.
        if (!fields.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
            return fmt::format("{} is given twice", Quoted(word.substr(0, eq)));
    }
    return std::nullopt;
}

// `n/m` of the done line.
bool ReadFraction(std::string_view text, int& n, int& m) {
    // "3/12" gives n = 3 and m = 12, while "5/3" fails because n exceeds m. A second slash lands
    // in the right half and fails the integer read.
    const auto slash = text.find('/');
    return slash != std::string_view::npos && ReadInteger(text.substr(0, slash), n) &&
           ReadInteger(text.substr(slash + 1), m) && n >= 0 && m >= 0 && n <= m;
}

class Reader {
public:
    explicit Reader(AutopilotRun& run) : _run(run) {}

    // Why the autopilot line `rest` (the text after the tag) does not read, or nothing.
    std::optional<std::string> Line(std::string_view rest) {
        const auto space = rest.find(' ');
        const std::string_view kind = rest.substr(0, space);
        const std::string_view args = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        // These two go before the field split because their object path may hold spaces, and
        // ReadFields would refuse a path word without '='.
        if (kind == "built") return Built(args);
        if (kind == "idle") return Idle(args);
        if (kind != "start" && kind != "minute" && kind != "money" && kind != "done" && kind != "complete")
            return fmt::format("unknown line kind {}", Quoted(kind));
        std::map<std::string_view, std::string_view> f;
        if (auto why = ReadFields(args, f)) return why;
        // An absent key gives nullopt, a key with an empty value gives an empty view. The
        // dereferences of need() below rely on missing() having passed for the same keys.
        const auto need = [&](std::string_view key) -> std::optional<std::string_view> {
            const auto it = f.find(key);
            if (it == f.end()) return std::nullopt;
            return it->second;
        };
        const auto missing = [&](std::initializer_list<std::string_view> keys) -> std::optional<std::string> {
            for (std::string_view key : keys)
                if (!need(key)) return fmt::format("{} has no {}=", kind, key);
            return std::nullopt;
        };
        if (kind == "start") {
            if (auto why = missing({"level", "objects", "built"})) return why;
            AutopilotStart s;
            if (!ReadInteger(*need("level"), s.level) || s.level < 1) return "level= is not a level number";
            if (!ReadInteger(*need("objects"), s.objects) || s.objects < 0) return "objects= is not a count";
            if (!ReadInteger(*need("built"), s.built) || s.built < 0) return "built= is not a count";
            // The first start line stays; a later one is reported even when its values are good.
            if (_run.start) return std::string("a second start line");
            _run.start = s;
            return std::nullopt;
        }
        if (kind == "minute") {
            if (auto why = missing({"t", "balance", "income", "served"})) return why;
            AutopilotMinute m;
            if (!ReadTime(*need("t"), m.t)) return "t= is not a time";
            if (!ReadNumber(*need("balance"), m.balance)) return "balance= is not a number from -1e15 to 1e15";
            if (!ReadNumber(*need("income"), m.income)) return "income= is not a number from -1e15 to 1e15";
            if (!ReadInteger(*need("served"), m.served) || m.served < 0) return "served= is not a count";
            // Equal times pass: 60 after 60 is kept, 59.5 after 60 is refused. Only minute lines
            // are compared with each other here.
            if (!_run.minutes.empty() && m.t < _run.minutes.back().t) return "t= goes back in time";
            _run.minutes.push_back(m);
            return std::nullopt;
        }
        if (kind == "money") {
            if (auto why = missing({"t", "balance", "income"})) return why;
            AutopilotMoney m;
            if (!ReadTime(*need("t"), m.t)) return "t= is not a time";
            if (!ReadNumber(*need("balance"), m.balance)) return "balance= is not a number from -1e15 to 1e15";
            if (!ReadNumber(*need("income"), m.income)) return "income= is not a number from -1e15 to 1e15";
            // Money lines keep their own time order, apart from that of the minutes.
            if (!_run.money.empty() && m.t < _run.money.back().t) return "t= goes back in time";
            _run.money.push_back(m);
            return std::nullopt;
        }
        // Only "done" and "complete" get this far; they share one record and differ in the flag.
        if (auto why = missing({"t", "built"})) return why;
        AutopilotEnd e;
        e.complete = kind == "complete";
        if (!ReadTime(*need("t"), e.t)) return "t= is not a time";
        if (!ReadFraction(*need("built"), e.built, e.objects)) return "built= is not n/m";
        // ReadFraction has already made sure that built is not above objects, so unequal means
        // some are left.
        if (e.complete && e.built != e.objects) return "complete with objects left to build";
        // One end per run: a "done" after a "complete" is refused too, and so is the reverse.
        if (_run.end) return fmt::format("{} after the run ended", kind);
        _run.end = e;
        return std::nullopt;
    }

private:
    // "<object path> id=<ID> t=<seconds>": the path may hold spaces.
    std::optional<std::string> Built(std::string_view args) {
        // The last " id=" splits the line, so the path may contain one itself. "Shop/Big Oven id=7
        // t=12.5" splits at 13: the path is the first 13 characters and the fields start at 14.
        const auto at = args.rfind(" id=");
        if (at == std::string_view::npos || at == 0) return std::string("built needs an object and id=");
        std::map<std::string_view, std::string_view> f;
        if (auto why = ReadFields(args.substr(at + 1), f)) return why;
        AutopilotBuild b;
        b.object = std::string(args.substr(0, at));
        if (!f.contains("id") || !ReadInteger(f["id"], b.id)) return "id= is not a whole number";
        if (!f.contains("t") || !ReadTime(f["t"], b.t)) return "t= is not a time";
        _run.builds.push_back(std::move(b));
        return std::nullopt;
    }

    std::optional<std::string> Idle(std::string_view args) {
        const auto at = args.rfind(" share=");
        if (at == std::string_view::npos || at == 0) return std::string("idle needs an object and share=");
        AutopilotIdle i;
        i.object = std::string(args.substr(0, at));
        // 7 is the length of " share=". All that follows must be the number, so a further field
        // after it makes the line fail.
        if (!ReadNumber(args.substr(at + 7), i.share) || i.share < 0 || i.share > 1)
            return "share= is not a number from 0 to 1";
        _run.idle.push_back(std::move(i));
        return std::nullopt;
    }

    AutopilotRun& _run;
};

}  // namespace

AutopilotRun ReadAutopilotLog(std::string_view text) {
    AutopilotRun run;
    Reader reader(run);
    int number = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counts every line, the skipped ones too, so a problem's number matches the line's place
        // in the log.
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = WithoutFilePrefix(line);
        if (!line.starts_with(kTag)) continue;
        if (auto why = reader.Line(line.substr(kTag.size()))) {
            // The count goes up for each problem, but only the first kMaxProblems are stored: the
            // 20th is kept, the 21st only counted. The quoted line has already lost its file
            // prefix.
            if (++run.problemCount <= kMaxProblems)
                run.problems.push_back(fmt::format("line {}: {}: {}", number, *why, Quoted(line)));
        }
    }
    return run;
}
