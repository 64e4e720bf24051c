/*
 * Tests the prefs command at two levels. The first half calls RunPrefsCommand in this process on a
 * store in memory or in a temporary file, and compares its output, errors, exit code and the
 * store's contents before and after. The second half starts the built executable, damages or locks
 * the store that an earlier run left, and checks what later runs recover and report. Throughout,
 * exit code 0 means done, 1 an absent key or a failed save, and 2 words or values the command does
 * not accept.
 */
#include "app/PrefsCommand.h"

#include "platform/core/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <sqlite3.h>
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <unistd.h>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace prefs_command_test {

namespace fs = std::filesystem;
using platform::Prefs;

// Gives the tests below a folder with a fixed name prefix, so they can declare one without
// arguments.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("candy-prefs-cmd") {}
};

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// The words are those that follow "prefs" on the command line; an empty list asks for the listing.
Outcome Command(Prefs& prefs, std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunPrefsCommand(prefs, args, out, err);
    return {code, out.str(), err.str()};
}

/// The store's contents as the listing prints them, for before/after comparisons.
std::string Listing(Prefs& prefs) { return Command(prefs, {}).out; }

// The first two keys are set out of order so that a sorted listing can be told from one in
// insertion order. The values cover a negative number, characters that need escaping, a float
// printed with an exponent and an empty string.
void Fill(Prefs& prefs) {
    prefs.SetFloat("b.volume", 0.1f);
    prefs.SetInt("a.level", -3);
    prefs.SetString("c\tkey", "line1\nline2\\end\ttab");
    prefs.SetFloat("d.scale", 1.0f);
    prefs.SetFloat("e.tiny", 1e-7f);
    prefs.SetString("f.empty", "");
}

TEST(PrefsCommandTest, ListsEveryKeySortedWithTypeAndEscapedValue) {
    Prefs prefs;
    EXPECT_EQ(Command(prefs, {}).out, "");
    Fill(prefs);
    const Outcome r = Command(prefs, {});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // Tabs separate the columns and newlines the entries, so both are escaped inside keys and
    // values, and the backslash is doubled to keep the escapes unambiguous. An empty string still
    // gets its line, ending in the tab after its type.
    EXPECT_EQ(r.out,
              "a.level\tint\t-3\n"
              "b.volume\tfloat\t0.1\n"
              "c\\tkey\tstring\tline1\\nline2\\\\end\\ttab\n"
              "d.scale\tfloat\t1\n"
              "e.tiny\tfloat\t1e-07\n"
              "f.empty\tstring\t\n");
}

TEST(PrefsCommandTest, PrintedFloatsReadBackExactly) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    // The list holds the largest float, the smallest subnormal and values with no exact decimal
    // form. 16777217 is 2^24 + 1, which a float cannot hold, so it is stored as 16777216.
    std::vector<float> values = {
        0.1f,      1.0f / 3.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
        -2.5e-30f, 16777217.0f};
    for (int i = 0; i < 200; ++i) {
        // Random bit patterns reach all exponents and both signs, which random decimal numbers
        // would hardly do. NaN and the infinities are left out.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) values.push_back(f);
    }
    Prefs prefs;
    for (float f : values) {
        prefs.SetFloat("f", f);
        const Outcome r = Command(prefs, {"get", "f"});
        ASSERT_EQ(r.code, 0);
        ASSERT_FALSE(r.out.empty());
        // Drops the closing newline. The check above that the output is not empty comes first
        // because size() - 1 would wrap around on an empty string.
        const std::string text = r.out.substr(0, r.out.size() - 1);
        float back = 0.0f;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        // Reading must stop exactly at the end of the text, so a number followed by stray
        // characters fails too.
        ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
        // The bits are compared because == treats 0 and -0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    }
}

TEST(PrefsCommandTest, GetPrintsTheValueAloneOrFailsForAnAbsentKey) {
    Prefs prefs;
    Fill(prefs);
    // Keys are given raw, here with a real tab, while values come back escaped as in the listing.
    // An empty value prints a bare newline, which sets it apart from an absent key: that prints
    // nothing and exits with 1.
    const std::pair<const char*, const char*> cases[] = {
        {"a.level", "-3\n"},
        {"b.volume", "0.1\n"},
        {"c\tkey", "line1\\nline2\\\\end\\ttab\n"},
        {"f.empty", "\n"},
    };
    for (const auto& [key, expected] : cases) {
        const Outcome r = Command(prefs, {"get", key});
        EXPECT_EQ(r.code, 0) << key;
        EXPECT_EQ(r.out, expected);
    }
    const Outcome r = Command(prefs, {"get", "no.such.key"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no.such.key"), std::string::npos) << r.err;
}

TEST(PrefsCommandTest, SetStoresAndSavesAtOnce) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Prefs prefs(file);
    // Saved as a string first, so that the last command below has a value of another type to
    // replace.
    prefs.SetString("music", "on");
    prefs.Save();
    const std::vector<std::vector<std::string>> commands = {
        {"set", "volume", "int", "-5"},
        {"set", "scale", "float", "0.25"},
        {"set", "name", "string", "Candy\tFactory"},
        {"set", "music", "int", "0"},  // another type replaces the old value
    };
    for (const auto& c : commands) {
        const Outcome r = Command(prefs, c);
        EXPECT_EQ(r.code, 0) << c[1] << ": " << r.err;
    }
    // A second store on the same file sees only what was committed.
    Prefs reader(file);
    // The test does not save after the commands, and the first store is still open, so these
    // values can only come from saves made by the commands themselves.
    EXPECT_EQ(reader.GetInt("volume"), -5);
    EXPECT_EQ(reader.GetFloat("scale"), 0.25f);
    EXPECT_EQ(reader.GetString("name"), "Candy\tFactory");
    // The fallback of -1 tells a stored 0 from a missing key. Asking for the string then gives its
    // fallback, so the old "on" is gone.
    EXPECT_EQ(reader.GetInt("music", -1), 0);
    EXPECT_EQ(reader.GetString("music", "none"), "none");
}

TEST(PrefsCommandTest, SetRejectsAValueThatIsNotItsTypeAndChangesNothing) {
    struct Case {
        const char* type;
        const char* value;
    };
    // 2147483648 is one more than the largest int, and 1e39 lies beyond the largest float, about
    // 3.4e38. "bool" and "Int" fail as type names, which shows that case matters, although their
    // value 1 would be a valid int.
    const Case cases[] = {
        {"int", "12abc"},      {"int", "1.5"},     {"int", " 5"},    {"int", ""},
        {"int", "2147483648"}, {"float", "12abc"}, {"float", "1,5"}, {"float", ""},
        {"float", "nan"},      {"float", "1e39"},  {"bool", "1"},    {"Int", "1"},
    };
    Prefs prefs;
    Fill(prefs);
    // Nothing is pending once this save is done, so unsaved changes seen in the loop would have to
    // come from a refused command.
    prefs.Save();
    const std::string before = Listing(prefs);
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} \"{}\"", c.type, c.value));
        const Outcome r = Command(prefs, {"set", "a.level", c.type, c.value});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("a.level"), std::string::npos) << r.err;
        // The message must quote the word at fault: the value when the type is known, as in
        // "12abc", and otherwise the type, as in "bool".
        const bool knownType = std::string_view(c.type) == "int" || std::string_view(c.type) == "float";
        EXPECT_NE(r.err.find(fmt::format("\"{}\"", knownType ? c.value : c.type)), std::string::npos) << r.err;
        EXPECT_EQ(Listing(prefs), before);
        EXPECT_FALSE(prefs.HasUnsavedChanges());
    }
    // The edges of the range are accepted.
    EXPECT_EQ(Command(prefs, {"set", "a.level", "int", "-2147483648"}).code, 0);
    // The lowest int has no positive counterpart, so a parser that reads the digits first and
    // negates afterwards would fail here.
    EXPECT_EQ(prefs.GetInt("a.level"), std::numeric_limits<int>::min());
    EXPECT_EQ(Command(prefs, {"set", "b.volume", "float", "3.4028235e38"}).code, 0);
    EXPECT_EQ(prefs.GetFloat("b.volume"), std::numeric_limits<float>::max());
}

TEST(PrefsCommandTest, SetFailsWhenTheStoreCannotBeWritten) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Prefs prefs(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the
    // command's save finds the database busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    platform::CaptureLog log;
    const Outcome r = Command(prefs, {"set", "volume", "int", "3"});
    // The lock is released after the command has returned, so the whole attempt to save ran
    // against it.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A store that cannot be written gives 1, not the 2 used for wrong words, and the message
    // names the file.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_TRUE(prefs.HasUnsavedChanges());  // kept for the next save
}

TEST(PrefsCommandTest, ResetDeletesEveryKeyAndSaves) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        // The inner block closes this store before the second one opens, so the check at the end
        // reads what reached the file.
        Prefs prefs(file);
        Fill(prefs);
        // The keys are written to disk first; otherwise an empty file at the end would prove
        // nothing about the reset.
        prefs.Save();
        const Outcome r = Command(prefs, {"reset"});
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(prefs.Entries().empty());
        EXPECT_FALSE(prefs.HasUnsavedChanges());
    }
    Prefs prefs(file);
    EXPECT_TRUE(prefs.Entries().empty());
}

TEST(PrefsCommandTest, WrongWordsExitTwoNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // An unknown first word is quoted back, while a known one with too few or too many words is
    // answered with the name of that command.
    const Case cases[] = {
        {{"list"}, "\"list\""},
        {{"get"}, "prefs get"},
        {{"get", "a.level", "extra"}, "prefs get"},
        {{"set", "a.level", "int"}, "prefs set"},
        {{"set", "a.level", "int", "1", "2"}, "prefs set"},
        {{"reset", "now"}, "prefs reset"},
    };
    Prefs prefs;
    Fill(prefs);
    const std::string before = Listing(prefs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome r = Command(prefs, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // This matters most for "reset now": the extra word must stop the reset before it deletes
        // anything.
        EXPECT_EQ(Listing(prefs), before);
    }
}

TEST(PrefsCommandTest, SubcommandHandsOverEveryWordAfterIt) {
    // A parser would normally take -5, --verbose and --help for options of its own. Here they are
    // values to store and must arrive as plain words.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"set", "volume", "int", "-5"},
        {"set", "flag", "string", "--verbose"},
        {"set", "motto", "string", "--help"},
        {"get", "key"},
    };
    for (const auto& words : cases) {
        CLI::App app("candy-factory");
        // The old content must be replaced, also in the first case, where no words follow and the
        // result has to be empty.
        std::vector<std::string> got = {"stale"};
        auto* sub = AddPrefsSubcommand(app, got);
        std::vector<std::string> argv = {"candy-factory", "prefs"};
        argv.insert(argv.end(), words.begin(), words.end());
        std::vector<char*> raw;
        // The pointers refer to the strings inside argv, so they are collected once it is
        // complete; growing it later could move the strings.
        for (auto& a : argv) raw.push_back(a.data());
        // CLI11 answers a help flag it recognises by throwing, so this also fails if --help is not
        // passed through.
        ASSERT_NO_THROW(app.parse(static_cast<int>(raw.size()), raw.data()));
        EXPECT_TRUE(sub->parsed());
        EXPECT_EQ(got, words);
    }
}

// The executable on a damaged or locked store: the game still starts, says so once on standard
// error, and the prefs command lists what was recovered.
namespace prefs_recovery_run_test {

namespace fs = std::filesystem;
using testsupport::Occurrences;

struct Output {
    // Stays -1 when the process could not be started or did not exit normally, so it cannot be
    // mistaken for an exit code.
    int code = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes of a database file as they are. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrefsRecoveryRun : public ::testing::Test {
protected:
    // A subfolder, so that a test can delete the whole store between cases while the fixture's own
    // folder and stderr.txt stay.
    fs::path Data() const { return dir / "data"; }
    fs::path Store() const { return Data() / "prefs.sqlite3"; }

    /// Runs the game with `args` and this test's data folder, standard output and error apart.
    Output Game(const std::string& args) const {
        const auto errFile = dir / "stderr.txt";
        // The shell sends standard error to a file because popen gives back one stream only. The
        // file is truncated by each call, so it holds the messages of the latest run alone.
        const std::string command = std::string("'") + CANDY_EXECUTABLE + "' " + args + " --data-dir '" +
                                    Data().string() + "' 2>'" + errFile.string() + "'";
        Output r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
        // Standard output has been read to its end by now, so the child cannot be stuck on a full
        // pipe. pclose then waits for it to exit, after which its error file is complete.
        const int status = pclose(pipe);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadAll(errFile);
        return r;
    }

    /// The listing of a store: what the game stored alone, and with "coins".
    struct Stored {
        std::string game, all;
        /// The case's warning with the counts of keys filled in.
        template <class Case>
        std::string Recovered(const Case& c) const {
            // The listing escapes newlines, so each key is one line and counting lines counts
            // keys. The template parameter lets this take DamageCase, which is declared further
            // down, and fmt::runtime is needed because the pattern is not a compile-time constant.
            return fmt::format(fmt::runtime(c.recovered), Occurrences(all, "\n"), Occurrences(game, "\n"));
        }
    };

    /// A store as one headless run and a `prefs set` leave it: the run's keys (also in the
    /// last-good copy its first save made) and "coins".
    Stored MakeStore() const {
        const Output run = Game("--headless --frames 30");
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        Stored stored{Game("prefs").out, {}};
        EXPECT_EQ(Game("prefs set coins int 42").code, 0);
        // Listed again after the set, so the two texts differ by the coins line and nothing else.
        stored.all = Game("prefs").out;
        EXPECT_TRUE(fs::exists(Data() / "prefs.sqlite3.last-good"));
        EXPECT_EQ(stored.all, stored.game + "coins\tint\t42\n");  // "coins" sorts last
        return stored;
    }

    // Rewrites the store file with changed bytes. Game waits for its process to exit, so no run
    // has the file open here, and the temporary stream closes at the end of its statement, before
    // the next run starts.
    void Damage(const std::function<void(std::string&)>& damage) const {
        std::string bytes = ReadAll(Store());
        damage(bytes);
        std::ofstream(Store(), std::ios::binary | std::ios::trunc) << bytes;
    }

    testsupport::TempDir dir{"candy-prefs-run"};
};

struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* recovered;  // what the warning says came back ({0}: every key, {1}: the game's)
    bool coins;             // whether "coins", set after the copy was made, is among it
};

// If the game stored 6 keys, the store holds 7 with coins. The first two cases then expect 7 keys,
// all from the damaged file. Cut to one byte, the file yields nothing, so the copy supplies its 6
// keys and coins, set after it was made, is lost.
const DamageCase kDamage[] = {
    {"a flipped header byte", [](std::string& b) { b[18] ^= 0x04; },
     "recovered {0} keys (0 from the last good copy, {0} from the damaged file)", true},
    {"the last byte cut", [](std::string& b) { b.pop_back(); },
     "recovered {0} keys (0 from the last good copy, {0} from the damaged file)", true},
    {"cut to one byte", [](std::string& b) { b.resize(1); },
     "recovered {1} keys ({1} from the last good copy, 0 from the damaged file)", false},
};

TEST_F(PrefsRecoveryRun, HeadlessRunOnADamagedStoreStartsWithWhatWasRecovered) {
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; keys and sessions left by the previous case would
        // upset the counts below.
        fs::remove_all(Data());
        const Stored stored = MakeStore();
        Damage(c.damage);
        const Output run = Game("--headless --frames 30");
        EXPECT_EQ(run.code, 0) << run.err;
        // One warning and no error line: recovery is reported once and does not count as a
        // failure.
        EXPECT_EQ(Occurrences(run.err, "warning: prefs: preference store "), 1) << run.err;
        EXPECT_EQ(Occurrences(run.err, stored.Recovered(c)), 1) << run.err;
        EXPECT_EQ(Occurrences(run.err, "error: "), 0) << run.err;
        // Standard output must stay free of these messages.
        EXPECT_EQ(Occurrences(run.out, "prefs:"), 0) << run.out;
        // The recovered session count went on from where it was.
        EXPECT_EQ(Game("prefs get Analytics_SessionCounter").out, "2\n");
        // For a key that was lost, get prints nothing on standard output.
        EXPECT_EQ(Game("prefs get coins").out, c.coins ? "42\n" : "");
    }
}

TEST_F(PrefsRecoveryRun, PrefsCommandOnADamagedStoreListsWhatWasRecovered) {
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        const Stored stored = MakeStore();
        Damage(c.damage);
        // No game run comes between the damage and this call, so the prefs command has to do the
        // recovery itself.
        const Output list = Game("prefs");
        EXPECT_EQ(list.code, 0) << list.err;
        EXPECT_EQ(Occurrences(list.err, stored.Recovered(c)), 1) << list.err;
        // What the game stored, and the coins set afterwards unless they were lost.
        EXPECT_EQ(list.out, c.coins ? stored.all : stored.game);
        // Recovered once: the store is sound again.
        const Output again = Game("prefs");
        // The same listing with no warning shows that the recovered keys were written back and not
        // just held in memory by the first call.
        EXPECT_EQ(again.out, list.out);
        EXPECT_EQ(again.err, "");
    }
}

TEST_F(PrefsRecoveryRun, HeadlessRunStartsWhileAnotherProcessHoldsTheWriteLock) {
    // Leaves a session count of 1 and 42 coins, the values the final checks expect to find
    // unchanged.
    MakeStore();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &other), SQLITE_OK);
    // This lock still lets other processes read, so the run can load its preferences but cannot
    // save them.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Game returns when the process has ended, so the lock is held from before the start of the
    // run until after its close.
    const Output run = Game("--headless --frames 30");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Occurrences(run.err, "warning: prefs: "), 1) << run.err;
    EXPECT_EQ(Occurrences(run.err, "is locked by another process; changes stay in memory"), 1) << run.err;
    // The lock outlived the run: what it could not save is reported, not dropped in silence.
    EXPECT_EQ(Occurrences(run.err, "before closing"), 1) << run.err;
    // The locked run's own session did not reach the file, so the count is still the 1 from
    // MakeStore.
    EXPECT_EQ(Game("prefs get Analytics_SessionCounter").out, "1\n");
    EXPECT_EQ(Game("prefs get coins").out, "42\n");
}

}  // namespace prefs_recovery_run_test

}  // namespace prefs_command_test
