/*
 * Turns the words after `prefs` into one operation on the store and an exit code. RunPrefsCommand
 * picks a branch by the first word, has Arity check the word count before it indexes further into
 * `args`, and parses a value completely before it writes one, so a rejected command leaves the
 * store as it was. Lookups go through FindEntry and FormatValue; both changing commands end in
 * Saved, which derives the exit code from the state of the store. Results go to `out` and
 * complaints to `err`.
 */
#include "app/PrefsCommand.h"

#include "app/CommandLine.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

using platform::Prefs;

constexpr std::string_view kUsage = "usage: prefs [get KEY | set KEY int|float|string VALUE | reset]";

// The backslash is escaped too so that the output stays unambiguous: a real tab prints as \t,
// while a backslash followed by the letter t prints as \\t. Escaped tabs and newlines also keep a
// listed entry on one line with exactly two separators.
std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// Gives the same words that `prefs set` accepts, so a type read from the listing can be typed
// back.
std::string_view TypeName(Prefs::Type type) {
    switch (type) {
        case Prefs::Type::Int:
            return "int";
        case Prefs::Type::Float:
            return "float";
        case Prefs::Type::String:
            return "string";
    }
    return "?";
}

// Reads just the member that matches `e.type`. Strings are escaped here, so `get` prints them in
// the same form as the listing.
std::string FormatValue(const Prefs::Entry& e) {
    switch (e.type) {
        case Prefs::Type::Int:
            return fmt::format("{}", e.i);
        case Prefs::Type::Float:
            return fmt::format("{}", e.f);  // shortest form that reads back exactly
        case Prefs::Type::String:
            return Escape(e.s);
    }
    return {};
}

// Returns a copy, so the result does not depend on how long the range from Entries() lives.
std::optional<Prefs::Entry> FindEntry(const Prefs& prefs, std::string_view key) {
    for (auto& e : prefs.Entries()) {
        if (e.key == key) return e;
    }
    return std::nullopt;
}

// `got` counts the words after the command itself: `prefs set volume int` has 2 where 3 are
// wanted. The complaint is already written when this returns false, so the caller just returns 2.
bool Arity(std::string_view command, std::size_t got, std::size_t want, std::string_view shape, std::ostream& err) {
    if (got == want) return true;
    err << fmt::format("prefs {}: expected {}, got {} word{}\n{}\n", command, shape, got, got == 1 ? "" : "s", kUsage);
    return false;
}

/// Parses `text` as a value of `type`; on failure returns why.
std::optional<std::string> Parse(std::string_view type, std::string_view text, Prefs::Entry& e) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (type == "int") {
        e.type = Prefs::Type::Int;
        // from_chars takes neither leading spaces nor a plus sign and stops at the first character
        // that does not fit, so "12x" is caught by `end != last`.
        auto [end, ec] = std::from_chars(first, last, e.i);
        if (ec == std::errc::result_out_of_range) return "does not fit in a 32-bit int";
        if (ec != std::errc() || end != last || text.empty()) return "is not an int";
        return std::nullopt;
    }
    if (type == "float") {
        e.type = Prefs::Type::Float;
        auto [end, ec] = std::from_chars(first, last, e.f);
        if (ec == std::errc::result_out_of_range) return "is out of range for a 32-bit float";
        if (ec != std::errc() || end != last || text.empty()) return "is not a float";
        // from_chars reads "inf" and "nan" as valid floats, so they have to be refused separately.
        if (!std::isfinite(e.f)) return "is not a finite float";
        return std::nullopt;
    }
    // Any type word other than int and float ends up here, so the caller must have checked the
    // word first. An empty text is a valid string.
    e.type = Prefs::Type::String;
    e.s = std::string(text);
    return std::nullopt;
}

int Saved(Prefs& prefs, std::ostream& err) {
    prefs.Save();
    // Changes still pending after Save() are the sign that the write failed.
    if (!prefs.HasUnsavedChanges()) return 0;
    err << fmt::format("prefs: could not write {}\n", prefs.File().string());
    return 1;
}

}  // namespace

int RunPrefsCommand(Prefs& prefs, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        for (const auto& e : prefs.Entries()) {
            out << Escape(e.key) << '\t' << TypeName(e.type) << '\t' << FormatValue(e) << '\n';
        }
        return 0;
    }
    const std::string& command = args[0];
    const std::size_t words = args.size() - 1;

    if (command == "get") {
        if (!Arity(command, words, 1, "KEY", err)) return 2;
        auto e = FindEntry(prefs, args[1]);
        if (!e) {
            err << fmt::format("prefs get: no key {}\n", Quoted(args[1]));
            return 1;
        }
        out << FormatValue(*e) << '\n';
        return 0;
    }

    if (command == "set") {
        if (!Arity(command, words, 3, "KEY TYPE VALUE", err)) return 2;
        const std::string& key = args[1];
        const std::string& type = args[2];
        // Must come before Parse, which would store the 5 of `set volume double 5` as a string.
        if (type != "int" && type != "float" && type != "string") {
            err << fmt::format("prefs set: unknown type {} for key {}; expected int, float or string\n", Quoted(type),
                               Quoted(key));
            return 2;
        }
        Prefs::Entry e;
        if (auto why = Parse(type, args[3], e)) {
            err << fmt::format("prefs set: value {} for key {} {}\n", Quoted(args[3]), Quoted(key), *why);
            return 2;
        }
        switch (e.type) {
            case Prefs::Type::Int:
                prefs.SetInt(key, e.i);
                break;
            case Prefs::Type::Float:
                prefs.SetFloat(key, e.f);
                break;
            case Prefs::Type::String:
                prefs.SetString(key, e.s);
                break;
        }
        return Saved(prefs, err);
    }

    if (command == "reset") {
        if (!Arity(command, words, 0, "nothing after it", err)) return 2;
        prefs.DeleteAll();
        return Saved(prefs, err);
    }

    err << fmt::format("prefs: unknown command {}; expected get, set or reset\n{}\n", Quoted(command), kUsage);
    return 2;
}

CLI::App* AddPrefsSubcommand(CLI::App& app, std::vector<std::string>& words) {
    auto* sub = app.add_subcommand("prefs", "List or change the saved preferences");
    // Everything after `prefs` is its own: values such as -5 must not be read as options.
    sub->prefix_command();
    sub->footer(std::string(kUsage));
    // `words` is captured by reference and filled during parsing, so it must outlive the parse of
    // `app`.
    sub->callback([sub, &words] { words = sub->remaining(); });
    return sub;
}
