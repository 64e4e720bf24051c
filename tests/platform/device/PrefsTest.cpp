/*
 * Runs Prefs against real SQLite files in temporary folders and checks what it promises about
 * values, saving, damage, crashes and locks. RawDb opens a second connection to the same file, so
 * a test can see what is committed, or hold a lock against the store. WalCommits, ReadBytes and
 * WriteBytes work below SQLite, on the bytes themselves. The crash tests fork a child that writes
 * and reports through a pipe until it is killed; the parent then inspects what was left. Many
 * tests depend on when a store is closed, since its destructor saves pending changes and the close
 * moves the log into the main file.
 */
#include "platform/device/Prefs.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include "tests/support/TempDir.h"

#include <sys/wait.h>
#include <unistd.h>
#include <bit>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace prefs_test {

namespace fs = std::filesystem;
using platform::CaptureLog;
using platform::LogLevel;
using platform::Prefs;
using platform::PrefsError;

class PrefsTempDir : public testsupport::TempDir {
public:
    PrefsTempDir() : testsupport::TempDir("candy-prefs") {}
};

/// A plain SQLite connection, to see the file as it is on disk.
class RawDb {
public:
    // A failed open is reported without ending the test. SQLite normally hands back a handle even
    // then, which is why its error text can be read here and the destructor still has to close it.
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open_v2(file.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(_db);
        }
    }
    ~RawDb() { sqlite3_close(_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) ADD_FAILURE() << sql << ": " << message;
        // SQLite allocates the message, so it must be released with sqlite3_free, which accepts
        // the null left by a successful call.
        sqlite3_free(message);
    }
    /// The first column of every row.
    std::vector<std::string> Column(const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(_db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The text belongs to the statement and is valid until the next step, so it is copied
            // at once. A null column becomes the word NULL, since a string cannot be built from a
            // null pointer.
            out.emplace_back(text ? text : "NULL");
        }
        // The statement has to go before the connection: sqlite3_close refuses to close while one
        // is still open.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* _db = nullptr;
};

/// The keys committed to the file, as another process would see them.
std::vector<std::string> KeysOnDisk(const fs::path& file) {
    return RawDb(file).Column("SELECT key FROM prefs ORDER BY key");
}

std::string ReadBytes(const fs::path& file) {
    // A file that does not exist reads as an empty string. WalCommits relies on this when there is
    // no log.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Transactions committed to the write-ahead log beside `file` since it was last reset:
/// frames carrying the log's current salt whose commit field is set.
int WalCommits(const fs::path& file) {
    auto wal = file;
    wal += "-wal";
    const std::string bytes = ReadBytes(wal);
    // The log's header fields are big-endian. The cast to unsigned char keeps a byte of 0x80 or
    // more from being sign-extended and spoiling the higher bits.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    if (bytes.size() < 32) return 0;
    // Offset 8 of the log header holds the page size. With pages of 4096 bytes a frame is 24 +
    // 4096 = 4120 bytes, so frames start at 32, 4152, 8272 and so on.
    const std::size_t frame = 24 + be32(8);
    int commits = 0;
    for (std::size_t at = 32; at + frame <= bytes.size(); at += frame) {
        // After a reset SQLite writes the log from its start again under new salts, so older
        // frames may still follow the current ones. The first frame with another salt ends the
        // count.
        if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20)) break;
        // A transaction that touches three pages writes three frames, and just the last has a
        // nonzero commit field. Counting those fields therefore counts transactions, not pages.
        if (be32(at + 4) != 0) ++commits;
    }
    return commits;
}

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == on floats
// does.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

/// The value BigStoreBytes() writes for key `k`: 100 bytes that differ from key to key.
std::string BigValue(int k) { return fmt::format("{:03}", k) + std::string(97, static_cast<char>('a' + k % 26)); }

TEST(PrefsTest, AbsentKeyAndOtherTypeReadAsDefault) {
    Prefs prefs;
    EXPECT_FALSE(prefs.HasKey("volume"));
    EXPECT_EQ(prefs.GetInt("volume", 7), 7);
    EXPECT_EQ(prefs.GetFloat("volume", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("volume", "loud"), "loud");
    EXPECT_EQ(prefs.GetInt("volume"), 0);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.0f);
    EXPECT_EQ(prefs.GetString("volume"), "");

    struct Case {
        const char* written;
        std::function<void(Prefs&)> write;
        Prefs::Type type;
    };
    const Case cases[] = {
        {"int", [](Prefs& p) { p.SetInt("k", 42); }, Prefs::Type::Int},
        {"float", [](Prefs& p) { p.SetFloat("k", 4.5f); }, Prefs::Type::Float},
        {"string", [](Prefs& p) { p.SetString("k", "text"); }, Prefs::Type::String},
    };
    // The three cases write the same key one after another without deleting it. Entries() must
    // still hold one item, so a write of another type replaces the old value and its type instead
    // of adding a second entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        c.write(prefs);
        EXPECT_TRUE(prefs.HasKey("k"));
        EXPECT_EQ(prefs.GetInt("k", -1), c.type == Prefs::Type::Int ? 42 : -1);
        EXPECT_EQ(prefs.GetFloat("k", -1.0f), c.type == Prefs::Type::Float ? 4.5f : -1.0f);
        EXPECT_EQ(prefs.GetString("k", "def"), c.type == Prefs::Type::String ? "text" : "def");
        ASSERT_EQ(prefs.Entries().size(), 1u);
        EXPECT_EQ(prefs.Entries()[0].type, c.type);
    }
}

TEST(PrefsTest, ValuesReadBackExactlyAfterReopen) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    // Values that a detour through decimal text or a loose comparison could change: a fraction
    // with no exact binary form, a negative zero, the smallest and largest magnitudes, an infinity
    // and a NaN whose payload bits must survive.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc01234u)};  // a NaN with a payload
    const int ints[] = {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()};
    // The explicit length of 10 covers "nul", the zero byte and "inside". Without it the string
    // would end at the zero byte and the case would test nothing new.
    const std::string strings[] = {"", "tab\there", "two\nlines", std::string("nul\0inside", 10), "caf\xc3\xa9"};
    {
        Prefs prefs(file);
        for (std::size_t i = 0; i < std::size(floats); ++i) prefs.SetFloat(fmt::format("f{}", i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) prefs.SetInt(fmt::format("i{}", i), ints[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i) prefs.SetString(fmt::format("s{}", i), strings[i]);
        prefs.SetString("odd\tkey\n", "x");
    }
    Prefs prefs(file);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // The defaults passed in these loops, 1.0f, 5 and "?", are not among the stored values, so
        // a key that was lost cannot pass as one that was read.
        EXPECT_EQ(Bits(prefs.GetFloat(fmt::format("f{}", i), 1.0f)), Bits(floats[i])) << "f" << i;
    }
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(prefs.GetInt(fmt::format("i{}", i), 5), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(prefs.GetString(fmt::format("s{}", i), "?"), strings[i]) << "s" << i;
    }
    EXPECT_EQ(prefs.GetString("odd\tkey\n"), "x");

    const auto entries = prefs.Entries();
    // That is 6 floats, 4 ints, 5 strings and the odd key, 16 in all. The strict comparison below
    // then checks both the order and that no key appears twice.
    ASSERT_EQ(entries.size(), std::size(floats) + std::size(ints) + std::size(strings) + 1);
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
}

TEST(PrefsTest, ChangesReachTheFileOnSaveOrClose) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.File(), file);
        prefs.SetInt("a", 1);
        prefs.SetString("b", "two");
        EXPECT_TRUE(prefs.HasUnsavedChanges());
        // The query would fail without its table, so this also shows that opening a store creates
        // the table before anything is saved.
        EXPECT_TRUE(KeysOnDisk(file).empty());
        prefs.Save();
        EXPECT_FALSE(prefs.HasUnsavedChanges());
        EXPECT_EQ(KeysOnDisk(file), (std::vector<std::string>{"a", "b"}));

        prefs.SetInt("a", 1);  // the same value: nothing to write
        EXPECT_FALSE(prefs.HasUnsavedChanges());

        prefs.DeleteKey("a");
        prefs.SetFloat("c", 3.0f);
        EXPECT_EQ(KeysOnDisk(file), (std::vector<std::string>{"a", "b"}));
        prefs.Save();
        EXPECT_EQ(KeysOnDisk(file), (std::vector<std::string>{"b", "c"}));
        prefs.SetInt("d", 4);  // left for the destructor
    }
    EXPECT_EQ(KeysOnDisk(file), (std::vector<std::string>{"b", "c", "d"}));
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.GetString("b"), "two");
        EXPECT_EQ(prefs.GetInt("d"), 4);
        prefs.DeleteAll();
        prefs.SetInt("e", 5);
        EXPECT_FALSE(prefs.HasKey("b"));
        // DeleteAll waits for a save like other changes: memory is already without "b", while the
        // file still holds b, c and d.
        EXPECT_EQ(KeysOnDisk(file).size(), 3u);
        prefs.Save();
        EXPECT_EQ(KeysOnDisk(file), (std::vector<std::string>{"e"}));
    }
}

TEST(PrefsTest, TickSavesOnceAChangeIsOneSecondOld) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Prefs prefs(file);
    prefs.Tick(3.0);  // nothing pending: nothing to do
    prefs.SetInt("level", 2);
    // SetInt is given no time, so the wait starts at the first Tick that sees the change, here at
    // 10.0. At 10.999 the change is 0.999 seconds old and must still be pending; at 11.0 it is
    // due.
    for (double t : {10.0, 10.5, 10.999}) {
        prefs.Tick(t);
        EXPECT_TRUE(prefs.HasUnsavedChanges()) << "t=" << t;
    }
    EXPECT_TRUE(KeysOnDisk(file).empty());
    prefs.Tick(11.0);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(KeysOnDisk(file), std::vector<std::string>{"level"});

    // The next change waits its own second; a clock that goes back restarts the wait.
    prefs.SetInt("coins", 5);
    // This Tick starts the wait for "coins" at 11.5, so at 12.0 half a second has passed.
    prefs.Tick(11.5);
    prefs.Tick(12.0);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    // 0.2 lies before 11.5, so the wait begins anew from 0.2. At 0.9 it has run for 0.7 seconds
    // and at 1.2 for a full one. Without the restart, the change would stay unsaved until the
    // clock had climbed back to 12.5.
    prefs.Tick(0.2);
    prefs.Tick(0.9);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    prefs.Tick(1.2);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(KeysOnDisk(file), (std::vector<std::string>{"coins", "level"}));
}

TEST(PrefsTest, SaveWritesOneTransactionAndNoneWhenNothingChanged) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Prefs prefs(file);
    for (int k = 0; k < 30; ++k) prefs.SetInt(fmt::format("k{}", k), k);
    // The count is taken after the store was opened, because setting up the file may itself have
    // put commits in the log. The checks look at the difference alone.
    int commits = WalCommits(file);
    prefs.Save();
    EXPECT_EQ(WalCommits(file), commits + 1);

    commits = WalCommits(file);
    prefs.Save();
    prefs.SetInt("k0", 0);  // unchanged
    prefs.DeleteKey("absent");
    prefs.Save();
    EXPECT_EQ(WalCommits(file), commits);

    // This save mixes deletes, changes of type and new keys: k0 to k9 go, k10 to k19 become
    // floats, k20 to k29 stay and k30 to k39 arrive. That leaves 30 - 10 + 10 = 30 keys, all in
    // one commit.
    for (int k = 0; k < 10; ++k) prefs.DeleteKey(fmt::format("k{}", k));
    for (int k = 10; k < 20; ++k) prefs.SetFloat(fmt::format("k{}", k), 0.5f);
    for (int k = 30; k < 40; ++k) prefs.SetString(fmt::format("k{}", k), "new");
    prefs.Save();
    EXPECT_EQ(WalCommits(file), commits + 1);
    EXPECT_EQ(KeysOnDisk(file).size(), 30u);

    prefs.DeleteAll();
    prefs.SetInt("fresh", 1);
    prefs.Save();
    // Clearing the table and inserting "fresh" share one transaction, so no reader can find the
    // store empty in between. The count still works after KeysOnDisk because `prefs` keeps the
    // file open: closing the last connection would remove the log.
    EXPECT_EQ(WalCommits(file), commits + 2);
    EXPECT_EQ(KeysOnDisk(file), std::vector<std::string>{"fresh"});
}

TEST(PrefsTest, FailedSaveKeepsChangesPendingAndLogsOnce) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    Prefs prefs(file);
    RawDb other(file);
    other.Exec("BEGIN IMMEDIATE");  // another writer holds the lock
    prefs.SetInt("coins", 120);
    CaptureLog log;
    // Two attempts fail against the same lock, yet one line is expected, so a lock that lasts does
    // not fill the log with repeats.
    prefs.Save();
    prefs.Save();
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_EQ(prefs.GetInt("coins"), 120);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(file.string()));

    // Nothing was written in this transaction; committing it merely releases the lock. The next
    // Save then writes the value that memory kept.
    other.Exec("COMMIT");
    prefs.Save();
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(KeysOnDisk(file), std::vector<std::string>{"coins"});
}

/// A store with enough rows to span many pages, closed so that everything is in the main file,
/// with no last-good copy beside it.
std::string BigStoreBytes(const fs::path& scratch) {
    {
        Prefs prefs(scratch);
        for (int k = 0; k < 300; ++k) prefs.SetString(fmt::format("key{:03}", k), BigValue(k));
    }
    fs::remove(fs::path(scratch) += ".last-good");
    return ReadBytes(scratch);
}

/// `key=value` for every row committed to the file, sorted by key (floats as their bits).
std::vector<std::string> RowsOnDisk(const fs::path& file) {
    // A float shows up as the decimal form of its bit pattern: 0.5f has the bits 0x3f000000, so
    // its row reads "volume=1056964608".
    return RawDb(file).Column("SELECT key || '=' || value FROM prefs ORDER BY key");
}

/// The rows of the last-good copy beside `file`, read from a scratch copy so the copy itself is not touched.
std::vector<std::string> RowsInLastGoodCopy(const fs::path& file) {
    auto copy = file;
    copy += ".last-good";
    auto scratch = file;
    scratch += ".scratch";
    // Opening a database can create or change files beside it, which would disturb later checks on
    // the copy.
    fs::copy_file(copy, scratch, fs::copy_options::overwrite_existing);
    std::vector<std::string> rows;
    {
        RawDb db(scratch);
        EXPECT_EQ(db.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        rows = db.Column("SELECT key || '=' || value FROM prefs ORDER BY key");
    }
    // All three names are cleared so that the next call does not open a fresh scratch file next to
    // a log or index from this one. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(scratch) += suffix);
    return rows;
}

/// A store as two runs leave it: the first saved older values of two keys, and with them the
/// last-good copy; the second changed those and added two more. Closed, so all is in the main file.
void MakeStoreWithOlderCopy(const fs::path& file) {
    {
        Prefs prefs(file);
        prefs.SetInt("coins", 10);
        prefs.SetString("name", "old");
    }
    Prefs prefs(file);
    prefs.SetInt("coins", 250);
    prefs.SetString("name", "Candy");
    prefs.SetFloat("volume", 0.5f);
    prefs.SetInt("level", 7);
}

TEST(PrefsTest, InvalidFileIsMovedAsideWithOneWarningAndWhatIsReadableIsRecovered) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& scratch)> make;
        std::size_t atLeast;  // keys of the 300 that must come back
        std::size_t atMost;
    };
    // The cases run from files that are no database, through sound databases with the wrong table,
    // to stores with pages missing or spoiled. The bounds for the last kind are ranges, because
    // how many rows share a page depends on SQLite's layout: key and value take 106 bytes, so a
    // page of 4096 holds fewer than 39 rows.
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& file, const fs::path&) {
             std::mt19937 rng(7);
             std::string bytes(4096, '\0');
             for (auto& b : bytes) b = static_cast<char>(rng());
             WriteBytes(file, bytes);
         },
         0, 0},
        {"another program's database",
         [](const fs::path& file, const fs::path&) {
             RawDb db(file);
             db.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 10)");
         },
         0, 0},
        {"prefs table with other columns",
         [](const fs::path& file, const fs::path&) {
             RawDb db(file);
             // This table has the right name but lacks the type column. Its row is not taken over,
             // and the file is handled like any other invalid one.
             db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('a', 1)");
         },
         0, 0},
        {"store cut in half",
         [](const fs::path& file, const fs::path& scratch) {
             const auto bytes = BigStoreBytes(scratch);
             WriteBytes(file, std::string_view(bytes).substr(0, bytes.size() / 2));
         },
         100, 150},
        {"store missing its last page",
         [](const fs::path& file, const fs::path& scratch) {
             const auto bytes = BigStoreBytes(scratch);
             WriteBytes(file, std::string_view(bytes).substr(0, bytes.size() - 4096));
         },
         250, 299},
        {"store with a scrambled page",
         [](const fs::path& file, const fs::path& scratch) {
             auto bytes = BigStoreBytes(scratch);
             // Page 4 starts at 3 * 4096 = 12288. Its 8-byte header is skipped, and the next 16
             // bytes are eight two-byte pointers to rows. The rest of the page is intact, so few
             // rows may be lost.
             for (std::size_t i = 0; i < 16; ++i) bytes[3 * 4096 + 8 + i] ^= 0x5a;  // cell pointers of page 4
             WriteBytes(file, bytes);
         },
         280, 299},
        {"store cut inside its header",
         [](const fs::path& file, const fs::path& scratch) {
             // Fifty bytes are half of the 100-byte database header, so there is no row left to
             // find.
             WriteBytes(file, std::string_view(BigStoreBytes(scratch)).substr(0, 50));
         },
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsTempDir dir;
        const auto file = dir / "prefs.sqlite3";
        const auto aside = dir / "prefs.sqlite3.corrupt";
        c.make(file, dir / "scratch.sqlite3");
        // Kept for comparing with the file that is moved aside, which must be the damaged one byte
        // for byte.
        const std::string original = ReadBytes(file);
        ASSERT_FALSE(original.empty());
        std::size_t recovered = 0;
        {
            CaptureLog log;
            Prefs prefs(file);
            const auto entries = prefs.Entries();
            recovered = entries.size();
            EXPECT_GE(recovered, c.atLeast);
            EXPECT_LE(recovered, c.atMost);
            for (const auto& e : entries) {
                ASSERT_EQ(e.key.substr(0, 3), "key");
                // Each recovered value is computed again from the number in its key, so "key027"
                // must bring back BigValue(27). A recovery that returned the right number of rows
                // with mixed-up or cut values would fail here.
                EXPECT_EQ(e.s, BigValue(std::stoi(e.key.substr(3)))) << e.key;
            }
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
            // The reason for the damage is part of the message, and SQLite's error texts can span
            // lines; the warning must stay on one.
            EXPECT_EQ(log.Lines()[0].message.find('\n'), std::string::npos) << log.Lines()[0].message;
            EXPECT_TRUE(log.Contains(file.string()));
            EXPECT_TRUE(log.Contains(aside.string()));
            EXPECT_TRUE(
                log.Contains(fmt::format("recovered {} key{} (0 from the last good copy, {} from the damaged "
                                         "file)",
                                         recovered, recovered == 1 ? "" : "s", recovered)))
                << log.Lines()[0].message;
            EXPECT_FALSE(prefs.HasUnsavedChanges());  // written to the new file at once
            // Left for the destructor to save, to show that the replacement file takes new writes.
            // It accounts for the + 1 in the counts below.
            prefs.SetInt("after", 9);
        }
        EXPECT_EQ(ReadBytes(aside), original);
        EXPECT_EQ(KeysOnDisk(file).size(), recovered + 1);
        CaptureLog log;
        Prefs reopened(file);
        EXPECT_EQ(reopened.GetInt("after"), 9);
        EXPECT_EQ(reopened.Entries().size(), recovered + 1);
        // A second opening stays silent: the replacement is a sound store, so the damage is
        // reported once and not at each start.
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(PrefsTest, EarlierCorruptCopyIsKept) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    WriteBytes(dir / "prefs.sqlite3.corrupt", "first");
    WriteBytes(file, std::string(2048, 'x'));
    CaptureLog log;
    Prefs prefs(file);
    // The name ".corrupt" is taken, so the newly damaged file gets ".corrupt.1" and the earlier
    // one is not overwritten. The warning must give the name that was really used.
    EXPECT_EQ(ReadBytes(dir / "prefs.sqlite3.corrupt"), "first");
    EXPECT_EQ(ReadBytes(dir / "prefs.sqlite3.corrupt.1"), std::string(2048, 'x'));
    EXPECT_EQ(log.CountContaining((dir / "prefs.sqlite3.corrupt.1").string()), 1);
}

TEST(PrefsTest, UnusableLocationThrowsNamingThePath) {
    PrefsTempDir dir;
    fs::create_directory(dir / "a-folder");
    // The first path lies in a folder that does not exist, the second is itself a folder. Neither
    // is damage that could be repaired, so the constructor throws.
    const fs::path paths[] = {dir / "missing" / "prefs.sqlite3", dir / "a-folder"};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        try {
            Prefs prefs(path);
            ADD_FAILURE() << "opened";
        } catch (const PrefsError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    // The folder must still be in place, not moved aside as a damaged store would be.
    EXPECT_TRUE(fs::is_directory(dir / "a-folder"));
}

TEST(PrefsTest, CurrentIsInMemoryUntilAStoreIsSet) {
    // This expects that no earlier test left a store set as current, since the address taken here
    // serves as the fallback below.
    Prefs& fallback = Prefs::Current();
    EXPECT_TRUE(fallback.File().empty());
    {
        Prefs mine;
        Prefs::SetCurrent(&mine);
        EXPECT_EQ(&Prefs::Current(), &mine);
        Prefs::SetCurrent(nullptr);
        EXPECT_EQ(&Prefs::Current(), &fallback);
        // Set again on purpose, so that `mine` is destroyed while it is current. If its destructor
        // did not withdraw it, Current() would return a reference to a dead object.
        Prefs::SetCurrent(&mine);
    }
    EXPECT_EQ(&Prefs::Current(), &fallback);  // a destroyed store stops being current
}

// A writer killed at any moment leaves a sound file holding every save that returned.
TEST(PrefsTest, KilledWriterLosesNoReturnedSave) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    int next = 0;
    std::map<std::string, int> returned;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The child sends the number of each key through this pipe after the Save that stored it
        // has returned. What the parent reads is therefore a list of saves that must survive the
        // kill.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            try {
                Prefs prefs(file);
                for (int k = next; k < next + 100000; ++k) {
                    prefs.SetInt(fmt::format("k{}", k), k);
                    prefs.Save();
                    // The child leaves through _exit, so it does not run the exit handlers or
                    // flush the buffers it inherited from the test process. Codes 3 and 4 tell a
                    // failed save or report from an exception.
                    if (prefs.HasUnsavedChanges() || ::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(3);
                }
            } catch (...) {
                ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // The rounds kill after 50, 90, 130 and 170 reports, so the child is stopped at different
        // points in the life of the log.
        const int killAfter = 50 + round * 40;
        int got = 0;
        int k = 0;
        // Reading goes on after the kill, because reports already in the pipe are saves that
        // returned. The loop ends at end of file, which comes once the child is dead, given that
        // the parent has closed its own writing end above.
        while (::read(fds[0], &k, sizeof k) == sizeof k) {
            returned[fmt::format("k{}", k)] = k;
            // The next round goes on after the last reported key. A key that was saved but not
            // reported before the kill is written again with the same value, so it cannot upset
            // the final check.
            next = k + 1;
            if (++got == killAfter) ::kill(child, SIGKILL);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Ending by a signal proves that the child was cut off while writing. A normal exit would
        // mean it gave up by itself, and its code then says why.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        ASSERT_GE(got, killAfter);

        RawDb db(file);
        EXPECT_EQ(db.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
    CaptureLog log;
    Prefs prefs(file);
    EXPECT_TRUE(log.Lines().empty());
    // By now at least 50 + 90 + 130 + 170 = 440 keys were reported over the four rounds, and each
    // must be there. Later rounds must not lose what earlier ones saved.
    for (const auto& [key, value] : returned) ASSERT_EQ(prefs.GetInt(key, -1), value) << key;
}

TEST(PrefsTest, DamagedHeaderOrLastByteStartsWithEveryKeyRecovered) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool damaged;  // SQLite cannot use the file as it is
    };
    // The inner lambda copies the offset and the mask, since it is called long after this call has
    // returned.
    auto flip = [](std::size_t at, unsigned char mask) {
        return [=](std::string& b) { b[at] ^= static_cast<char>(mask); };
    };
    // Header fields are big-endian. The page size 4096 is stored as 0x10 0x00: flipping 0x30 in
    // the first byte gives 0x2000, or 8192, which is valid but wrong, while flipping 0x01 in the
    // second gives 4097, which is no power of two. An offset written as 44 + 3 picks the lowest
    // byte of a four-byte field.
    const Case cases[] = {
        {"magic string", flip(0, 0x01), true},
        {"page size, another valid one", flip(16, 0x30), true},
        {"page size, no valid one", flip(17, 0x01), true},
        {"write version: SQLite opens it read-only", flip(18, 0x04), true},
        {"read version: SQLite cannot read it", flip(19, 0x04), true},
        {"reserved bytes per page", flip(20, 0x10), true},
        {"payload fraction", flip(21, 0x01), true},
        {"page count", flip(28, 0x40), true},
        {"schema format", flip(44 + 3, 0x04), true},
        {"auto-vacuum root", flip(52 + 3, 0x01), true},
        {"text encoding", flip(56 + 3, 0x02), true},
        {"last byte cut", [](std::string& b) { b.pop_back(); }, true},
        {"user version", flip(60 + 3, 0x01), false},
        {"writer's SQLite version", flip(96 + 3, 0x01), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsTempDir dir;
        const auto file = dir / "prefs.sqlite3";
        MakeStoreWithOlderCopy(file);
        std::string bytes = ReadBytes(file);
        c.damage(bytes);
        WriteBytes(file, bytes);
        {
            CaptureLog log;
            std::optional<Prefs> prefs;
            // The optional lets the construction stand inside the assertion while the store itself
            // lives on for the checks that follow.
            ASSERT_NO_THROW(prefs.emplace(file));
            // The damaged file's rows are newer than the copy's.
            EXPECT_EQ(prefs->Entries().size(), 4u);
            EXPECT_EQ(prefs->GetInt("coins"), 250);
            EXPECT_EQ(prefs->GetString("name"), "Candy");
            EXPECT_EQ(prefs->GetFloat("volume"), 0.5f);
            EXPECT_EQ(prefs->GetInt("level"), 7);
            if (c.damaged) {
                ASSERT_EQ(log.Lines().size(), 1u);
                EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
                EXPECT_TRUE(log.Contains(fmt::format("preference store {} was damaged (", file.string())));
                EXPECT_TRUE(log.Contains(fmt::format("moved aside to {};", (dir / "prefs.sqlite3.corrupt").string())));
                EXPECT_TRUE(log.Contains("recovered 4 keys (0 from the last good copy, 4 from the damaged file)"))
                    << log.Lines()[0].message;
                EXPECT_EQ(ReadBytes(dir / "prefs.sqlite3.corrupt"), bytes);
            } else {
                // The text after << is evaluated only when the check fails, and then there is a
                // first line to read.
                EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].message;
                EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3.corrupt"));
            }
        }
        // Written to the new file at once.
        EXPECT_EQ(RowsOnDisk(file), (std::vector<std::string>{"coins=250", "level=7", "name=Candy",
                                                              fmt::format("volume={}", Bits(0.5f))}));
        EXPECT_EQ(RawDb(file).Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
}

TEST(PrefsTest, StoreCutToOneByteIsMovedAsideAndTheLastGoodCopyRestoresItsKeys) {
    for (const bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy ? "with a last-good copy" : "without one");
        PrefsTempDir dir;
        const auto file = dir / "prefs.sqlite3";
        MakeStoreWithOlderCopy(file);
        if (!withCopy) fs::remove(dir / "prefs.sqlite3.last-good");
        // What remains is the "S" that begins SQLite's header. The file is not empty, so it counts
        // as damaged and is not taken for a new store.
        WriteBytes(file, ReadBytes(file).substr(0, 1));
        CaptureLog log;
        Prefs prefs(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains(fmt::format("moved aside to {};", (dir / "prefs.sqlite3.corrupt").string())));
        EXPECT_EQ(ReadBytes(dir / "prefs.sqlite3.corrupt"), "S");
        if (withCopy) {
            EXPECT_TRUE(log.Contains("recovered 2 keys (2 from the last good copy, 0 from the damaged file)"))
                << log.Lines()[0].message;
            // The copy dates from the first run, so the older values return, and "level" and
            // "volume", which were added later, are gone.
            EXPECT_EQ(prefs.Entries().size(), 2u);
            EXPECT_EQ(prefs.GetInt("coins"), 10);
            EXPECT_EQ(prefs.GetString("name"), "old");
            EXPECT_EQ(RowsOnDisk(file), (std::vector<std::string>{"coins=10", "name=old"}));
        } else {
            EXPECT_TRUE(log.Contains("recovered 0 keys")) << log.Lines()[0].message;
            EXPECT_TRUE(prefs.Entries().empty());
        }
    }
}

// Keys whose rows the damage took come from the older copy; every other key keeps its newer value.
TEST(PrefsTest, LostRowsComeFromTheLastGoodCopyAndTheRestFromTheDamagedFile) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    // Old and new values have the same length and differ in their filler, 'o' or 'n', so each
    // value shows which run wrote it.
    auto value = [](int k, bool newer) { return fmt::format("{:03}{}", k, std::string(97, newer ? 'n' : 'o')); };
    {
        Prefs prefs(file);
        for (int k = 0; k < 300; ++k) prefs.SetString(fmt::format("key{:03}", k), value(k, false));
    }
    {
        Prefs prefs(file);
        for (int k = 0; k < 300; ++k) prefs.SetString(fmt::format("key{:03}", k), value(k, true));
    }
    auto bytes = ReadBytes(file);
    // Page 6 starts at 5 * 4096 = 20480; past its 8-byte header, the 16 bytes hit are eight row
    // pointers. The rows behind them cannot be found in the damaged file.
    for (std::size_t i = 0; i < 16; ++i) bytes[5 * 4096 + 8 + i] ^= 0x5a;  // cell pointers of page 6
    WriteBytes(file, bytes);

    CaptureLog log;
    Prefs prefs(file);
    const auto entries = prefs.Entries();
    ASSERT_EQ(entries.size(), 300u);
    int older = 0;
    for (int k = 0; k < 300; ++k) {
        const auto got = prefs.GetString(fmt::format("key{:03}", k));
        if (got == value(k, false))
            ++older;
        else
            EXPECT_EQ(got, value(k, true)) << k;
    }
    // At least one key must come from the copy; otherwise the damage missed the rows and the test
    // would prove nothing about merging.
    EXPECT_GT(older, 0);
    EXPECT_LT(older, 36);  // one page of rows at most
    ASSERT_EQ(log.Lines().size(), 1u);
    // The two numbers must add up to 300: with 8 older values the message has to say 8 from the
    // copy and 292 from the damaged file.
    EXPECT_TRUE(log.Contains(
        fmt::format("recovered 300 keys ({} from the last good copy, {} from the damaged file)", older, 300 - older)))
        << log.Lines()[0].message;
}

TEST(PrefsTest, LastGoodCopyIsRefreshedAtMostOnceAMinuteOfPlayAndSurvivesALaterDamage) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    const auto copy = dir / "prefs.sqlite3.last-good";
    // An unfinished temporary file from an earlier run must neither block the next copy nor remain
    // afterwards.
    WriteBytes(dir / "prefs.sqlite3.last-good.tmp", "left by a copy a crash cut short");
    {
        Prefs prefs(file);
        prefs.SetInt("coins", 1);
        EXPECT_FALSE(fs::exists(copy));
        prefs.Tick(0.5);
        prefs.Tick(1.5);  // saved; there is no copy yet, so one is made
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3.last-good.tmp"));
        EXPECT_EQ(RowsInLastGoodCopy(file), std::vector<std::string>{"coins=1"});

        struct Step {
            double savedAt;
            int coins;
            int inCopy;
        };
        // The copy made at 1.5 is due again at 61.5. Saves at 10, 40 and 61.4 therefore leave
        // coins=1 in it, and the one at 62.0 brings it to 5. From there the next is due at 122.0,
        // so the save at 100 changes nothing and the one at 122.5 writes 7.
        const Step steps[] = {{10.0, 2, 1}, {40.0, 3, 1}, {61.4, 4, 1}, {62.0, 5, 5}, {100.0, 6, 5}, {122.5, 7, 7}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.savedAt);
            prefs.SetInt("coins", step.coins);
            // The first Tick starts the one-second wait for the change, the second completes it,
            // so the save falls exactly on savedAt.
            prefs.Tick(step.savedAt - 1.0);
            prefs.Tick(step.savedAt);
            ASSERT_FALSE(prefs.HasUnsavedChanges());
            EXPECT_EQ(RowsInLastGoodCopy(file), std::vector<std::string>{fmt::format("coins={}", step.inCopy)});
            EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3.last-good.tmp"));
        }
    }
    {
        // The next run's first minute leaves the copy as it is.
        Prefs prefs(file);
        prefs.SetInt("coins", 8);
        prefs.Tick(1.0);
        prefs.Tick(2.0);
        prefs.Save();
        // The copy still lacks the 8 that was just saved, even though the store's main data has
        // it.
        EXPECT_EQ(RowsInLastGoodCopy(file), std::vector<std::string>{"coins=7"});
    }
    WriteBytes(file, ReadBytes(file).substr(0, 1));
    CaptureLog log;
    Prefs prefs(file);
    // The 8 was lost with the file that was cut, and the copy gives back 7. Play since the last
    // refresh is the price of such damage.
    EXPECT_EQ(prefs.GetInt("coins"), 7);
    EXPECT_TRUE(log.Contains("recovered 1 key (1 from the last good copy, 0 from the damaged file)"))
        << (log.Lines().empty() ? "" : log.Lines()[0].message);
}

// A writer killed at any moment, also while it refreshes the copy, leaves a sound copy or none.
TEST(PrefsTest, KilledWriterNeverLeavesABrokenLastGoodCopy) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            try {
                Prefs prefs(file);
                for (int k = 0; k < 100000; ++k) {
                    // The same twenty keys are rewritten with another letter each time round, so
                    // the copy always has 20 rows to hold, and a partly written one would show up
                    // in the count below.
                    for (int j = 0; j < 20; ++j) prefs.SetString(fmt::format("k{}", j), std::string(200, 'a' + k % 26));
                    // Each pass is 61 seconds of play after the one before, more than the minute
                    // between refreshes. So each pass makes a new copy, and a kill has a good
                    // chance of landing in the middle of one.
                    prefs.Tick(k * 61.0);
                    prefs.Tick(k * 61.0 + 1.0);  // saved, and the copy refreshed
                    if (prefs.HasUnsavedChanges() || ::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(3);
                }
            } catch (...) {
                ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // The kills come after 5, 12, 19 and 26 reported passes.
        const int killAfter = 5 + round * 7;
        int got = 0;
        int k = 0;
        while (::read(fds[0], &k, sizeof k) == sizeof k) {
            if (++got == killAfter) ::kill(child, SIGKILL);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        // A report is sent after the pass has saved and refreshed, so after at least five of them
        // a copy must exist, whatever the kill interrupted.
        ASSERT_TRUE(fs::exists(dir / "prefs.sqlite3.last-good"));
        EXPECT_EQ(RowsInLastGoodCopy(file).size(), 20u);
    }
}

// A run killed after it saved keeps its last commits in the write-ahead log only; when the store
// is found damaged, those are recovered with it, up to the last commit the log holds whole.
TEST(PrefsTest, CommitsInTheLogOfAKilledRunAreRecoveredWithTheDamagedStore) {
    struct Case {
        const char* name;
        bool tearLastFrame;
        int coins;
    };
    // The child commits coins=250 and then coins=300. If the last frame is torn, the second commit
    // no longer counts and the first one's value must come back.
    const Case cases[] = {{"log intact", false, 300}, {"last frame torn", true, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsTempDir dir;
        const auto file = dir / "prefs.sqlite3";
        const auto wal = dir / "prefs.sqlite3-wal";
        {
            Prefs prefs(file);
            prefs.SetInt("coins", 10);
            prefs.SetString("name", "old");
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            try {
                Prefs prefs(file);
                prefs.SetInt("coins", 250);
                prefs.SetInt("level", 7);
                prefs.Save();
                prefs.SetInt("coins", 300);
                prefs.Save();
                const char done = 1;
                if (prefs.HasUnsavedChanges() || ::write(fds[1], &done, 1) != 1) ::_exit(3);
                // The child waits here with the store open. Returning would run the destructor,
                // which closes the file and empties the log that the test needs.
                for (;;) ::pause();
            } catch (...) {
                ::_exit(4);
            }
        }
        ::close(fds[1]);
        char done = 0;
        // The byte arrives after both saves have returned, so the kill that follows cannot come
        // too early.
        ASSERT_EQ(::read(fds[0], &done, 1), 1);
        ::close(fds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto log = ReadBytes(wal);
        // More than a page of data shows that the commits are really still in the log.
        ASSERT_GT(log.size(), 4096u);
        // A hundred bytes from the end lies within the page data of the last frame, so its
        // checksum no longer matches and the commit it closes is not whole.
        if (c.tearLastFrame) log[log.size() - 100] ^= 0x01;
        WriteBytes(wal, log);
        auto bytes = ReadBytes(file);
        // Damage to the write version in the main file's header, so the store needs recovering
        // instead of being opened with its log as usual.
        bytes[18] ^= 0x04;
        WriteBytes(file, bytes);

        CaptureLog capture;
        Prefs prefs(file);
        EXPECT_EQ(prefs.GetInt("coins"), c.coins);
        EXPECT_EQ(prefs.GetInt("level"), 7);
        // This row was in the main file before the child ran, while "level" exists in the log
        // alone. Getting both shows that the two sources were joined.
        EXPECT_EQ(prefs.GetString("name"), "old");
        EXPECT_TRUE(capture.Contains("recovered 3 keys (0 from the last good copy, 3 from the damaged file)"))
            << (capture.Lines().empty() ? "" : capture.Lines()[0].message);
        // The log moves aside together with its store. Left under its old name, it could be taken
        // for the log of the new file.
        EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3.corrupt-wal"));
    }
}

TEST(PrefsTest, WriteLockHeldAtOpenIsRiddenOverUntilItIsReleased) {
    // In WAL mode an exclusive transaction shuts out other writers but not readers, so both forms
    // must give the same result.
    for (const char* begin : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(begin);
        PrefsTempDir dir;
        const auto file = dir / "prefs.sqlite3";
        {
            Prefs prefs(file);
            prefs.SetInt("coins", 5);
        }
        RawDb other(file);
        other.Exec(begin);
        CaptureLog log;
        std::optional<Prefs> prefs;
        ASSERT_NO_THROW(prefs.emplace(file));
        EXPECT_EQ(prefs->GetInt("coins"), 5);  // a write lock does not keep a store in WAL mode from being read
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains(fmt::format("{} is locked by another process", file.string())));

        prefs->SetInt("coins", 6);
        prefs->SetInt("level", 2);
        // Both ways of saving are tried against the lock, the direct call and the one Tick makes
        // after a second.
        prefs->Save();
        prefs->Tick(1.0);
        prefs->Tick(2.0);
        EXPECT_TRUE(prefs->HasUnsavedChanges());
        EXPECT_EQ(log.Lines().size(), 1u);  // the saves the lock stops add nothing to the warning
        EXPECT_EQ(RowsOnDisk(file), std::vector<std::string>{"coins=5"});

        other.Exec("COMMIT");
        // Nobody calls Save again: these two Ticks, one second apart, are enough to write the
        // pending changes after the lock is gone.
        prefs->Tick(3.0);
        prefs->Tick(4.0);
        EXPECT_FALSE(prefs->HasUnsavedChanges());
        EXPECT_EQ(RowsOnDisk(file), (std::vector<std::string>{"coins=6", "level=2"}));
    }
}

// A store in rollback-journal mode (as another program may leave it) cannot even be read while
// another connection holds an exclusive lock: the store starts empty, and the file's rows join
// what was set meanwhile once the lock is gone.
TEST(PrefsTest, LockThatKeepsTheFileFromBeingReadAtOpenIsRiddenOverToo) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    RawDb other(file);
    other.Exec("PRAGMA journal_mode=DELETE");
    // Unlike the foreign tables in the invalid-file test, this one has the columns the store
    // expects, so its rows can be used once they are readable.
    other.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    other.Exec("INSERT INTO prefs VALUES('coins', 0, 5), ('name', 2, 'ann')");
    other.Exec("BEGIN EXCLUSIVE");
    CaptureLog log;
    std::optional<Prefs> prefs;
    ASSERT_NO_THROW(prefs.emplace(file));
    // The store opens empty rather than throwing, and the file is not treated as damaged.
    EXPECT_TRUE(prefs->Entries().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("is locked by another process; its values could not be read"));

    prefs->SetInt("coins", 9);
    prefs->SetInt("level", 3);
    prefs->Save();
    EXPECT_TRUE(prefs->HasUnsavedChanges());

    other.Exec("COMMIT");
    // This save has to do more than write: it reads the rows missed at opening and joins them with
    // the changes. "name" comes in from the file, "level" from memory, and for "coins" the 9 in
    // memory beats the 5 in the file.
    prefs->Save();
    EXPECT_FALSE(prefs->HasUnsavedChanges());
    EXPECT_EQ(prefs->GetInt("coins"), 9);  // set while the file could not be read: newer than its row
    EXPECT_EQ(prefs->GetString("name"), "ann");
    EXPECT_EQ(RowsOnDisk(file), (std::vector<std::string>{"coins=9", "level=3", "name=ann"}));
    EXPECT_EQ(log.Lines().size(), 2u);  // and "saved again"
}

TEST(PrefsTest, ChangesThatCannotBeSavedBeforeClosingAreReported) {
    PrefsTempDir dir;
    const auto file = dir / "prefs.sqlite3";
    RawDb other(file);
    // Declared outside the inner scope, so it still captures what the store's destructor logs.
    CaptureLog log;
    {
        Prefs prefs(file);
        other.Exec("BEGIN IMMEDIATE");
        prefs.SetInt("coins", 7);
        prefs.Save();
        ASSERT_TRUE(prefs.HasUnsavedChanges());
        ASSERT_EQ(log.Lines().size(), 1u);
    }
    // The lock is released after the store is gone, so the destructor's own attempt to save has
    // failed as well.
    other.Exec("COMMIT");
    // The first line came from Save. The destructor adds a second although it meets the same lock,
    // because this is the last chance to say that the changes will not be kept.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(fmt::format("could not save {} before closing", file.string())));
    EXPECT_TRUE(log.Contains("are lost"));
}

}  // namespace prefs_test
