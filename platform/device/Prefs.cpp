/*
 * Keeps typed key/value settings in memory and mirrors them to a one-table SQLite file. Getters
 * and setters touch memory alone; setters mark values dirty, and Tick() lets changes gather for a
 * second before Save() writes them in one transaction. Opening runs in resumable stages (open,
 * check, load, set up), so a file locked at launch can be brought in by a later save. A damaged
 * file is moved aside and its rows are merged with those of a periodic last-good copy. Throughout,
 * unsaved changes in memory win over what a file holds.
 */
#include "platform/device/Prefs.h"

#include "platform/core/Log.h"
#include "platform/device/PrefsSalvage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <system_error>
#include <utility>

namespace platform {
namespace {

// The one table a store holds. Floats are kept as their 32 bits in an integer.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// How long the launch waits for another process's lock before going on without it; a save during
// play waits less, so a held lock stalls a frame no longer than that.
constexpr int kLaunchBusyMs = 1000;
constexpr int kPlayBusyMs = 200;

// Write() stores these numbers in the type column, so rows already on disk depend on them staying
// the same.
int TypeCode(Prefs::Type type) {
    switch (type) {
        case Prefs::Type::Int:
            return 0;
        case Prefs::Type::Float:
            return 1;
        case Prefs::Type::String:
            return 2;
    }
    return 0;
}

// An extended SQLite code carries its primary code in the low byte: SQLITE_IOERR_READ is 266, and
// 266 & 0xff is 10, SQLITE_IOERR.
int Primary(int rc) { return rc & 0xff; }

/// Runs `sql`, which returns no rows. Returns the extended SQLite result code.
int ExecSql(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
}

/// Runs `sql`, collecting each row's columns as text. Returns the SQLite result code.
int Query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // The text is fetched before its byte count, because fetching may convert the value
            // and so change its length. NULL becomes an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))
                                  : std::string());
        }
    }
    if (rc != SQLITE_DONE)
        rc = sqlite3_extended_errcode(db);
    else
        rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc;
}

/// The first problem integrity_check reported, on one line, and how many more there were.
std::string IntegrityProblems(const std::vector<std::vector<std::string>>& rows) {
    // These views point into `rows`, which has to outlive them.
    std::vector<std::string_view> problems;
    for (const auto& row : rows) {
        std::string_view text = row.empty() ? std::string_view() : std::string_view(row[0]);
        while (!text.empty()) {
            const auto end = text.find('\n');
            const auto line = text.substr(0, end);
            // Lines starting with "***" are headings, not problems. A heading followed by lines A,
            // B and C gives "integrity check: A and 2 more problems".
            if (!line.empty() && !line.starts_with("***")) problems.push_back(line);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
    }
    if (problems.empty()) return "integrity check failed";
    if (problems.size() == 1) return fmt::format("integrity check: {}", problems[0]);
    return fmt::format("integrity check: {} and {} more problems", problems[0], problems.size() - 1);
}

// Appends to the whole name instead of replacing the extension: "prefs.db" with "-wal" gives
// "prefs.db-wal", the name SQLite itself uses.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    auto p = file;
    p += std::string(suffix);
    return p;
}

// The files SQLite keeps beside a database, moved together with it.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

Prefs*& CurrentSlot() {
    static Prefs* current = nullptr;
    return current;
}

/// Makes a rename in `folder` survive a crash of the machine.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the working directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Put() uses this to tell whether a write changes anything, so the dirty flag is left out of the
// comparison.
bool Prefs::Value::operator==(const Value& o) const {
    if (type != o.type) return false;
    switch (type) {
        case Type::Int:
            return i == o.i;
        case Type::Float:
            // Comparing bits makes a NaN equal to itself, so setting it again is no change, and
            // keeps 0.0 and -0.0 apart, as the stored bits do.
            return std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(o.f);
        case Type::String:
            return s == o.s;
    }
    return false;
}

Prefs::Prefs() = default;

Prefs::Prefs(const std::filesystem::path& file) : _file(file) {
    try {
        Open();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection
        // has to be released here.
        Close();
        throw;
    }
}

Prefs::~Prefs() {
    // Last chance to write: changes younger than the one-second wait in Tick() go out here. A
    // store without a file drops its dirty marks in Save(), so it reports no loss.
    Save();
    if (HasUnsavedChanges()) {
        Log::Errorf("prefs: could not save {} before closing ({}); the changes since its last save are lost",
                    _file.string(), _saveError);
    }
    Close();
    // Leaves no dangling pointer behind: Current() goes back to the fallback store.
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Prefs& Prefs::Current() {
    static Prefs fallback;
    auto* current = CurrentSlot();
    return current ? *current : fallback;
}

void Prefs::SetCurrent(Prefs* prefs) { CurrentSlot() = prefs; }

std::filesystem::path Prefs::LastGoodFile() const {
    return _file.empty() ? std::filesystem::path() : WithSuffix(_file, ".last-good");
}

void Prefs::Open() {
    std::error_code ec;
    // A missing file passes this test and is created later; a folder or a device by that name is
    // refused.
    if (std::filesystem::exists(_file, ec) && !std::filesystem::is_regular_file(_file, ec)) {
        throw PrefsError(fmt::format("cannot open preference store {}: not a regular file", _file.string()));
    }
    // SQLite takes some damaged headers for a new database (and overwrites the file) or for a
    // read-only one; those are caught before it sees the file.
    bool ready;
    if (auto why = PrefsFileHeaderProblem(_file)) {
        // Recover() attaches the replacement file itself, so the outcome is read from _ready
        // instead of calling Attach() again.
        Recover(*why, kLaunchBusyMs);
        ready = _ready;
    } else {
        ready = Attach(kLaunchBusyMs);
    }
    // The connection was opened with the long launch timeout; from here on saves use it during
    // play.
    if (_db) sqlite3_busy_timeout(_db, kPlayBusyMs);
    if (!ready) {
        Log::Warningf("prefs: {} is locked by another process; {}changes stay in memory and are saved once it is free",
                      _file.string(), _checked ? "" : "its values could not be read, so the store starts empty; ");
        // The warning stands for the saves that fail until then.
        _failing = true;
        _saveError = "the file is locked by another process";
        return;
    }
    Save();  // what a recovery brought back
}

// Brings the file into use and returns true once it can be written. _db, _checked and _ready
// record the stages already passed, so a call after a lock resumes where the last one stopped: if
// the values were loaded but Setup() met a lock, the next call runs Setup() alone. A lock returns
// false; an unusable file throws PrefsError.
bool Prefs::Attach(int busyMs) {
    if (!_db) {
        const int rc =
            sqlite3_open_v2(_file.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still hands back a handle, which holds the message and must be
            // closed; without one, the text comes from the code alone.
            std::string why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
            Close();
            throw PrefsError(fmt::format("cannot open preference store {}: {}", _file.string(), why));
        }
        sqlite3_busy_timeout(_db, busyMs);
    }
    std::string why;
    Step step = Step::Done;
    if (!_checked) {
        bool hasTable = false;
        step = Check(why, hasTable);
        if (step == Step::Done && hasTable) step = Load(why);
        // Set only after loading too, so that a lock met halfway through makes the next attempt
        // check and read the file again.
        if (step == Step::Done) _checked = true;
    }
    if (step == Step::Done && !_ready) step = Setup(why);
    if (step == Step::Damaged) {
        // Recover() calls Attach() once more for the new file; _recovering stops that from going
        // any deeper.
        Recover(why, busyMs);
        return _ready;
    }
    return step == Step::Done;
}

// Sorts a SQLite failure into three outcomes: Locked, to be tried again later; an exception, when
// the environment is at fault; and Damaged, with the message in `why`, which leads to recovery.
// `doing` is the verb of the exception's message. It reads the connection's last error, so no
// other call on _db should come between the failure and this.
Prefs::Step Prefs::Failed(int rc, std::string_view doing, std::string& why) {
    switch (Primary(rc)) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Step::Locked;
        // The file is sound but cannot be used here: nothing to recover, nothing to move.
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_NOLFS:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT:
        case SQLITE_AUTH:
            throw PrefsError(
                fmt::format("cannot {} preference store {}: {}", doing, _file.string(), sqlite3_errmsg(_db)));
        // Codes not listed above, such as SQLITE_CORRUPT and SQLITE_NOTADB, count as damage.
        default:
            why = sqlite3_errmsg(_db);
            return Step::Damaged;
    }
}

// Accepts two shapes: an empty database, with `hasTable` false, and one holding just the prefs
// table with the expected columns. Other contents are reported as damage, so Recover() moves such
// a file aside rather than writing into it.
Prefs::Step Prefs::Check(std::string& why, bool& hasTable) {
    std::vector<std::vector<std::string>> rows;
    if (int rc = Query(_db, "PRAGMA integrity_check", rows); rc != SQLITE_OK) return Failed(rc, "read", why);
    // A sound database answers with a single row reading "ok".
    if (rows.size() != 1 || rows[0][0] != "ok") {
        why = IntegrityProblems(rows);
        return Step::Damaged;
    }

    rows.clear();
    if (int rc = Query(_db, "SELECT type, name FROM sqlite_master", rows); rc != SQLITE_OK)
        return Failed(rc, "read", why);
    hasTable = false;
    for (const auto& row : rows) {
        if (row[0] == "table" && row[1] == "prefs")
            hasTable = true;
        else if (!(row[0] == "index" && row[1] == "sqlite_autoindex_prefs_1")) {
            why = fmt::format("unexpected {} \"{}\"", row[0], row[1]);
            return Step::Damaged;
        }
    }
    if (!hasTable) {
        if (!rows.empty()) {
            why = "no prefs table";
            return Step::Damaged;
        }
        return Step::Done;  // a new, empty database
    }

    rows.clear();
    if (int rc = Query(_db, "PRAGMA table_info(prefs)", rows); rc != SQLITE_OK) return Failed(rc, "read", why);
    const char* expected[] = {"key", "type", "value"};
    bool same = rows.size() == 3;
    // Column 1 of table_info is the column's name; the order has to match as well as the names.
    for (std::size_t c = 0; same && c < 3; ++c) same = rows[c][1] == expected[c];
    if (!same) {
        why = "the prefs table has other columns";
        return Step::Damaged;
    }
    return Step::Done;
}

// Replaces a damaged file with a new one holding what can be read from it, from the last-good copy
// and from memory. The values are only marked dirty here; the next Write() puts them in the file.
// If the new file is locked, _ready stays false and the values wait in memory.
void Prefs::Recover(const std::string& why, int busyMs) {
    // Damage found in the file just created cannot be cured by another round, so the recursion
    // ends here.
    if (_recovering) throw PrefsError(fmt::format("cannot create preference store {}: {}", _file.string(), why));
    // The connection has to let go of the file before it is renamed.
    Close();
    const auto aside = MoveAside(why);

    // Newest wins. The last-good copy was taken from this store at an earlier flush, so a row still
    // readable in the damaged file is at least as new as the copy's: the copy only fills in keys
    // the damaged file lost (a key deleted since the copy was made comes back too, which loses
    // less than the other way round). Keys changed in memory, while a lock kept the file from
    // being read, are newer than both.
    std::map<std::string, Value, std::less<>> found;
    // The copy goes in first so that rows of the damaged file overwrite it. With coins=5 and
    // lives=3 in the copy and coins=7 in the file, the result is coins=7 and lives=3, counted as
    // one key from each.
    for (auto& e : SalvagePrefsFile(LastGoodFile())) {
        found.insert_or_assign(std::move(e.key), Value{e.type, e.i, e.f, std::move(e.s)});
    }
    std::set<std::string, std::less<>> inFile;
    for (auto& e : SalvagePrefsFile(aside)) {
        inFile.insert(e.key);
        found.insert_or_assign(std::move(e.key), Value{e.type, e.i, e.f, std::move(e.s)});
    }
    std::size_t fromCopy = 0;
    std::size_t fromFile = 0;
    for (auto& [key, v] : found) {
        // After DeleteAll() nothing from disk may come back, nor may a key that was changed or
        // deleted in memory.
        if (_wipe || IsDirty(key)) continue;
        ++(inFile.contains(key) ? fromFile : fromCopy);
        _values.insert_or_assign(key, std::move(v));
    }
    // These entries stayed behind in the old file; the new one has none.
    _unreadable.clear();
    for (auto& [key, v] : _values) MarkDirty(v);  // the new file holds none of them yet

    const auto n = fromCopy + fromFile;
    Log::Warningf(
        "prefs: preference store {} was damaged ({}); moved aside to {}; recovered {} key{} ({} from the "
        "last good copy, {} from the damaged file)",
        _file.string(), why, aside.string(), n, n == 1 ? "" : "s", fromCopy, fromFile);

    _recovering = true;
    try {
        Attach(busyMs);
    } catch (...) {
        _recovering = false;
        throw;
    }
    _recovering = false;
}

// Renames the damaged store to the first free name among ".corrupt", ".corrupt.1", ".corrupt.2"
// and so on, and returns that name. Earlier damaged files are kept.
std::filesystem::path Prefs::MoveAside(const std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto taken = [&](const fs::path& p) {
        if (fs::exists(p, ec)) return true;
        // A leftover companion also makes a name taken, since SQLite would pair it with the
        // database moved there.
        for (auto c : kCompanions) {
            if (fs::exists(WithSuffix(p, c), ec)) return true;
        }
        return false;
    };
    fs::path aside = WithSuffix(_file, ".corrupt");
    for (int n = 1; taken(aside); ++n) aside = WithSuffix(_file, fmt::format(".corrupt.{}", n));

    // The main file goes first: if that fails, the exception leaves the whole set where it was.
    fs::rename(_file, aside, ec);
    if (ec) {
        throw PrefsError(fmt::format("preference store {} is damaged ({}) and could not be moved to {}: {}",
                                     _file.string(), why, aside.string(), ec.message()));
    }
    // The write-ahead log can hold commits that are not yet in the main file, so it has to follow
    // under the matching name for the salvage to find them.
    for (auto c : kCompanions) {
        auto from = WithSuffix(_file, c);
        if (fs::exists(from, ec)) fs::rename(from, WithSuffix(aside, c), ec);
    }
    return aside;
}

// Reads the whole table into local containers and merges them into memory only after the last row
// was read without error. A failure halfway therefore leaves _values as it was, ready for a retry
// or for Recover().
Prefs::Step Prefs::Load(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        return Failed(sqlite3_extended_errcode(_db), "read", why);
    }
    std::map<std::string, Value, std::less<>> rows;
    std::set<std::string, std::less<>> unreadable;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
        Entry e;
        if (DecodePrefsValue(stmt, 1, e)) {
            rows.insert_or_assign(std::move(key), Value{e.type, e.i, e.f, std::move(e.s)});
        } else {
            unreadable.insert(std::move(key));
        }
    }
    if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return Failed(rc, "read", why);

    // Keys changed in memory while a lock kept the file from being read are newer than the file's.
    std::size_t ignored = 0;
    for (auto& [key, v] : rows) {
        // Loaded values enter without MarkDirty(), because the file already holds them.
        if (!_wipe && !IsDirty(key)) _values.try_emplace(key, std::move(v));
    }
    for (auto& key : unreadable) {
        if (_wipe || IsDirty(key)) continue;
        ++ignored;
        // The row stays in the file, and its key is remembered so that DeleteKey() and DeleteAll()
        // can still remove it.
        _unreadable.insert(key);
    }
    if (ignored > 0) {
        Log::Warningf("prefs: {} has {} entries of unknown type, ignored (first: \"{}\")", _file.string(), ignored,
                      *_unreadable.begin());
    }
    return Step::Done;
}

// Prepares a checked file for writing: journal mode, table, a trial lock and the prepared
// statements. It can run again after a lock, since the table is created only if absent and
// Prepare() replaces old statements.
Prefs::Step Prefs::Setup(std::string& why) {
    // WAL with synchronous=NORMAL: a killed process never corrupts the file and every commit
    // that returned survives it. Where WAL is not possible, a rollback journal synced in full.
    std::vector<std::vector<std::string>> mode;
    if (int rc = Query(_db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK) return Failed(rc, "use", why);
    const char* const walSettings[] = {"PRAGMA synchronous=NORMAL", kSchema};
    const char* const journalSettings[] = {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", kSchema};
    const bool wal = !mode.empty() && mode[0][0] == "wal";
    using Settings = std::span<const char* const>;
    for (const char* sql : wal ? Settings(walSettings) : Settings(journalSettings)) {
        if (int rc = ExecSql(_db, sql); rc != SQLITE_OK) return Failed(rc, "use", why);
    }
    // Take the write lock once so a file we cannot write fails here rather than at the first save.
    int rc = ExecSql(_db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = ExecSql(_db, "COMMIT");
    if (rc != SQLITE_OK) {
        // Autocommit is 0 while a transaction is open, as after a COMMIT that failed; it must not
        // stay open and hold the lock.
        if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Failed(rc, "use", why);
    }
    // SQLite can open a write-protected file read-only even when asked for read and write, so the
    // connection is asked what it got.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        throw PrefsError(fmt::format("cannot write preference store {}: the file is read-only", _file.string()));
    }
    const Step step = Prepare(why);
    // Save() goes straight to Write() once this is set, so the statements must exist first.
    if (step == Step::Done) _ready = true;
    return step;
}

Prefs::Step Prefs::Prepare(std::string& why) {
    struct Statement {
        const char* sql;
        // A reference to the member, so the loop below fills _begin, _commit and the others
        // directly.
        sqlite3_stmt*& stmt;
    };
    const Statement statements[] = {
        {"BEGIN IMMEDIATE", _begin},
        {"COMMIT", _commit},
        {"ROLLBACK", _rollback},
        {"INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
         _upsert},
        {"DELETE FROM prefs WHERE key = ?1", _delete},
        {"DELETE FROM prefs", _deleteAll},
    };
    for (const auto& [sql, stmt] : statements) {
        // Frees a statement left by an earlier, interrupted run; finalizing null does nothing.
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            return Failed(sqlite3_extended_errcode(_db), "use", why);
        }
    }
    return Step::Done;
}

void Prefs::Close() {
    // Statements go before the connection, because sqlite3_close() refuses to close while any are
    // left.
    for (auto* stmt : {_begin, _commit, _rollback, _upsert, _delete, _deleteAll}) sqlite3_finalize(stmt);
    _begin = _commit = _rollback = _upsert = _delete = _deleteAll = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    // Sends the next Attach() through all stages again. The values and their dirty marks in memory
    // are kept.
    _checked = _ready = false;
}

const Prefs::Value* Prefs::Find(std::string_view key, Type type) const {
    auto it = _values.find(key);
    // A value of another type counts as absent: after SetInt("x", 1), GetFloat("x", 2) returns 2,
    // although HasKey("x") is true.
    if (it == _values.end() || it->second.type != type) return nullptr;
    return &it->second;
}

int Prefs::GetInt(std::string_view key, int def) const {
    const auto* v = Find(key, Type::Int);
    return v ? v->i : def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
    const auto* v = Find(key, Type::Float);
    return v ? v->f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
    const auto* v = Find(key, Type::String);
    return v ? v->s : std::string(def);
}

void Prefs::Put(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        // Setting a value it already has marks nothing, so doing so every frame causes no writes.
        if (it->second == value) return;
        const bool dirty = it->second.dirty;
        it->second = std::move(value);
        // The assignment overwrote the flag. Without putting it back, MarkDirty() would count an
        // already dirty value a second time.
        it->second.dirty = dirty;
        MarkDirty(it->second);
        return;
    }
    // Written again after a delete: the upsert replaces the delete.
    if (auto d = _deleted.find(key); d != _deleted.end()) _deleted.erase(d);
    MarkDirty(_values.emplace(std::string(key), std::move(value)).first->second);
}

// True for a pending delete too, so that loading or recovering does not bring the deleted key
// back.
bool Prefs::IsDirty(std::string_view key) const {
    if (_deleted.find(key) != _deleted.end()) return true;
    auto it = _values.find(key);
    return it != _values.end() && it->second.dirty;
}

// Keeps _dirtyValues equal to the number of values with the flag set; a second change to the same
// key adds nothing.
void Prefs::MarkDirty(Value& v) {
    if (v.dirty) return;
    v.dirty = true;
    ++_dirtyValues;
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, Value{Type::Int, value, 0.0f, {}}); }
void Prefs::SetFloat(std::string_view key, float value) { Put(key, Value{Type::Float, 0, value, {}}); }
void Prefs::SetString(std::string_view key, std::string_view value) {
    Put(key, Value{Type::String, 0, 0.0f, std::string(value)});
}

bool Prefs::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Prefs::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        // The count must drop with the value, or HasUnsavedChanges() would stay true with nothing
        // left to write.
        if (it->second.dirty) --_dirtyValues;
        _values.erase(it);
        // Noted even if the key never reached the file; the DELETE then matches no row.
        _deleted.emplace(key);
    } else if (_unreadable.find(key) != _unreadable.end()) {
        // Such a key has no value in memory, but its row in the file still has to go.
        _deleted.emplace(key);
    }
}

void Prefs::DeleteAll() {
    if (_values.empty() && _unreadable.empty()) return;
    _values.clear();
    _dirtyValues = 0;
    _deleted.clear();
    // Stands for all single deletes so far. Values set afterwards are kept, because Write()
    // empties the table before it inserts.
    _wipe = true;
}

bool Prefs::HasUnsavedChanges() const { return _wipe || _dirtyValues > 0 || !_deleted.empty(); }

// Writes all pending changes in one transaction: the wipe, then changed values, then deletes. It
// leaves the dirty marks alone, so after a failure the next attempt writes the same changes again;
// Save() clears them on success.
bool Prefs::Write(std::string& error) {
    auto step = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        // Keeps the first error, read before the reset and before a rollback can replace it.
        if (rc != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(_db);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    if (!step(_begin)) return false;
    bool ok = !_wipe || step(_deleteAll);
    for (auto it = _values.begin(); ok && _dirtyValues > 0 && it != _values.end(); ++it) {
        const auto& [key, v] = *it;
        if (!v.dirty) continue;
        // SQLITE_STATIC makes no copy: the bytes belong to _values, which does not change before
        // the statement has run.
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(_upsert, 2, TypeCode(v.type));
        switch (v.type) {
            case Type::Int:
                sqlite3_bind_int(_upsert, 3, v.i);
                break;
            case Type::Float:
                // The bits are taken as unsigned and need 64 bits to stay positive: -1.0f is
                // 0xBF800000, stored as 3212836864, which is beyond a 32-bit int.
                sqlite3_bind_int64(_upsert, 3, std::bit_cast<std::uint32_t>(v.f));
                break;
            case Type::String:
                sqlite3_bind_text(_upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
        }
        ok = step(_upsert);
    }
    for (auto d = _deleted.begin(); ok && d != _deleted.end(); ++d) {
        sqlite3_bind_text(_delete, 1, d->data(), static_cast<int>(d->size()), SQLITE_STATIC);
        ok = step(_delete);
    }
    if (ok) ok = step(_commit);
    // Some errors make SQLite roll back by itself, so this is done only if the transaction is
    // still open.
    if (!ok && sqlite3_get_autocommit(_db) == 0) {
        sqlite3_step(_rollback);
        sqlite3_reset(_rollback);
    }
    return ok;
}

// Writes pending changes and clears their marks once they are committed. A failure throws no
// PrefsError: it is logged the first time, and the changes stay pending.
void Prefs::Save() {
    if (!HasUnsavedChanges()) return;
    // Restarts the wait in Tick(), so a failed save is tried again about a second later rather
    // than every frame.
    _pendingSeen = false;
    if (!_file.empty()) {
        std::string error;
        bool written = false;
        // Attach() may run a recovery, whose values are marked dirty and go out in the Write()
        // that follows.
        try {
            // A file a lock kept from being brought into use at open is brought in first.
            if (_ready || Attach(kPlayBusyMs))
                written = Write(error);
            else
                error = "the file is locked by another process";
        } catch (const PrefsError& e) {
            error = e.what();
        }
        if (!written) {
            if (!_failing) Log::Errorf("prefs: could not save {}: {}; will retry", _file.string(), error);
            _failing = true;
            _saveError = error;
            return;
        }
        if (_failing) Log::Infof("prefs: saved {} again", _file.string());
        _failing = false;
    }
    // From here on the file matches memory. A store without a file gets here too and just drops
    // its marks.
    if (_wipe) _unreadable.clear();
    for (auto& [key, v] : _values) {
        if (_dirtyValues == 0) break;
        if (!v.dirty) continue;
        v.dirty = false;
        --_dirtyValues;
        // The new value replaced the unreadable row.
        if (auto it = _unreadable.find(key); it != _unreadable.end()) _unreadable.erase(it);
    }
    for (const auto& key : _deleted)
        if (auto it = _unreadable.find(key); it != _unreadable.end()) _unreadable.erase(it);
    _deleted.clear();
    _wipe = false;
    RefreshLastGood();
}

// Runs after a successful save, so a store that does not change makes no new copies. Times are
// those last passed to Tick().
void Prefs::RefreshLastGood() {
    if (!_ready) return;
    if (!_copyPlanned) {
        // Decided once a run: at once when there is no copy, else a minute into the run.
        std::error_code ec;
        _copyPlanned = true;
        _copyDueAt = std::filesystem::exists(LastGoodFile(), ec) ? kCopyInterval : _now;
    }
    if (_copied && _now < _copiedAt) _copyDueAt = _now + kCopyInterval;  // a clock that went back
    if (_now < _copyDueAt) return;
    // The next date is set before the attempt, so a failed copy also waits a full interval instead
    // of slowing down each save.
    _copied = true;
    _copiedAt = _now;
    _copyDueAt = _now + kCopyInterval;
    std::string error;
    if (CopyToLastGood(error)) {
        if (_copyFailing) Log::Infof("prefs: refreshed {} again", LastGoodFile().string());
        _copyFailing = false;
        return;
    }
    if (!_copyFailing) {
        Log::Warningf("prefs: could not refresh the last good copy {}: {}; will retry in a minute",
                      LastGoodFile().string(), error);
    }
    _copyFailing = true;
}

bool Prefs::CopyToLastGood(std::string& error) {
    namespace fs = std::filesystem;
    const auto target = LastGoodFile();
    const auto temp = WithSuffix(target, ".tmp");
    std::error_code ec;
    auto removeTemp = [&] {
        fs::remove(temp, ec);
        for (auto c : kCompanions) fs::remove(WithSuffix(temp, c), ec);
    };
    removeTemp();  // left by a crash during an earlier copy

    // The online backup copies a consistent snapshot under a read lock, so it never blocks another
    // writer; the copy is committed (synced in full) and checked before it replaces the old one,
    // so a crash at any point leaves the old copy or the new one, never half of one.
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temp.string().c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", _db, "main");
        if (!backup) {
            rc = sqlite3_errcode(copy);
        } else {
            // -1 copies all pages in one call.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            // If the step ended early, its own code tells why; otherwise finishing can still
            // report an error.
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc == SQLITE_OK) {
        std::vector<std::vector<std::string>> rows;
        rc = Query(copy, "PRAGMA quick_check", rows);
        if (rc == SQLITE_OK && (rows.size() != 1 || rows[0][0] != "ok")) {
            rc = SQLITE_CORRUPT;
            error = "the copy does not pass its check";
        }
    }
    // The message belongs to the connection, so it is read before closing.
    if (rc != SQLITE_OK && error.empty()) error = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    // Closed before the rename, so that no open connection still refers to the temporary name.
    sqlite3_close(copy);
    if (rc == SQLITE_OK) {
        fs::rename(temp, target, ec);
        if (ec) {
            error = ec.message();
            rc = SQLITE_IOERR;
        }
    }
    if (rc != SQLITE_OK) {
        removeTemp();
        return false;
    }
    // The rename is an entry in the folder, which needs a sync of its own.
    SyncFolder(target.parent_path());
    return true;
}

void Prefs::Tick(double gameTime) {
    // Stored even when nothing is pending, since RefreshLastGood() measures its interval with it.
    _now = gameTime;
    if (!HasUnsavedChanges()) {
        _pendingSeen = false;
        return;
    }
    // The first frame that sees a change starts its second; a clock that went back restarts it.
    if (!_pendingSeen || gameTime < _pendingSince) {
        _pendingSeen = true;
        _pendingSince = gameTime;
        return;
    }
    // A change first seen at 5.0 is saved by the first call at 6.0 or later. Changes made in
    // between join that save and do not push it back.
    if (gameTime - _pendingSince >= 1.0) Save();
}

// Copies the values in memory, unsaved changes included; entries that could not be decoded are not
// among them.
std::vector<Prefs::Entry> Prefs::Entries() const {
    std::vector<Entry> out;
    out.reserve(_values.size());
    for (const auto& [key, v] : _values) out.push_back(Entry{key, v.type, v.i, v.f, v.s});
    return out;
}

}  // namespace platform
