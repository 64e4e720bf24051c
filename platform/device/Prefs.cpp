#include "platform/device/Prefs.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

namespace platform {
namespace {

// The one table a store holds. Floats are kept as their 32 bits in an integer.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

int TypeCode(Prefs::Type type) {
    switch (type) {
    case Prefs::Type::Int: return 0;
    case Prefs::Type::Float: return 1;
    case Prefs::Type::String: return 2;
    }
    return 0;
}

int Primary(int rc) { return rc & 0xff; }

bool IsCorruption(int rc) { return Primary(rc) == SQLITE_NOTADB || Primary(rc) == SQLITE_CORRUPT; }

/// Runs `sql`, collecting each row's columns as text. Returns the SQLite result code.
int Query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))
                                  : std::string());
        }
    }
    if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db);
    else rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc;
}

/// The first problem integrity_check reported, on one line, and how many more there were.
std::string IntegrityProblems(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string_view> problems;
    for (const auto& row : rows) {
        std::string_view text = row.empty() ? std::string_view() : std::string_view(row[0]);
        while (!text.empty()) {
            const auto end = text.find('\n');
            const auto line = text.substr(0, end);
            if (!line.empty() && !line.starts_with("***")) problems.push_back(line);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
    }
    if (problems.empty()) return "integrity check failed";
    if (problems.size() == 1) return fmt::format("integrity check: {}", problems[0]);
    return fmt::format("integrity check: {} and {} more problems", problems[0], problems.size() - 1);
}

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

}  // namespace

bool Prefs::Value::operator==(const Value& o) const {
    if (type != o.type) return false;
    switch (type) {
    case Type::Int: return i == o.i;
    case Type::Float: return std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(o.f);
    case Type::String: return s == o.s;
    }
    return false;
}

Prefs::Prefs() = default;

Prefs::Prefs(const std::filesystem::path& file) : _file(file) {
    try {
        Open();
    } catch (...) {
        Close();
        throw;
    }
}

Prefs::~Prefs() {
    Save();
    Close();
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Prefs& Prefs::Current() {
    static Prefs fallback;
    auto* current = CurrentSlot();
    return current ? *current : fallback;
}

void Prefs::SetCurrent(Prefs* prefs) { CurrentSlot() = prefs; }

void Prefs::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : sqlite3_errmsg(_db);
        sqlite3_free(message);
        throw PrefsError(fmt::format("cannot use preference store {}: {}", _file.string(), why));
    }
}

void Prefs::Open() {
    std::error_code ec;
    if (std::filesystem::exists(_file, ec) && !std::filesystem::is_regular_file(_file, ec)) {
        throw PrefsError(fmt::format("cannot open preference store {}: not a regular file", _file.string()));
    }
    for (int attempt = 0;; ++attempt) {
        int rc = sqlite3_open_v2(_file.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
            throw PrefsError(fmt::format("cannot open preference store {}: {}", _file.string(), why));
        }
        // Another process (the prefs command) holds the lock for a moment at most; a save that
        // still finds it taken stays pending and is retried.
        sqlite3_busy_timeout(_db, 200);
        std::string why;
        if (IsValidStore(why)) break;
        if (attempt > 0) {
            throw PrefsError(fmt::format("cannot create preference store {}: {}", _file.string(), why));
        }
        Close();
        MoveAside(why);
    }

    // WAL with synchronous=NORMAL: a killed process never corrupts the file and every commit
    // that returned survives it. Where WAL is not possible, a rollback journal synced in full.
    std::vector<std::vector<std::string>> mode;
    if (Query(_db, "PRAGMA journal_mode=WAL", mode) == SQLITE_OK && !mode.empty() && mode[0][0] == "wal") {
        Exec("PRAGMA synchronous=NORMAL");
    } else {
        Exec("PRAGMA journal_mode=DELETE");
        Exec("PRAGMA synchronous=FULL");
    }
    Exec(kSchema);
    // Take the write lock once so a file we cannot write fails here rather than at the first save.
    Exec("BEGIN IMMEDIATE");
    Exec("COMMIT");
    if (sqlite3_db_readonly(_db, "main") == 1) {
        throw PrefsError(fmt::format("cannot write preference store {}: the file is read-only", _file.string()));
    }
    Load();
    Prepare();
}

bool Prefs::IsValidStore(std::string& why) {
    auto fail = [&](int rc) {
        if (IsCorruption(rc)) {
            why = sqlite3_errstr(rc);
            return false;
        }
        throw PrefsError(fmt::format("cannot read preference store {}: {}", _file.string(), sqlite3_errmsg(_db)));
    };

    std::vector<std::vector<std::string>> rows;
    if (int rc = Query(_db, "PRAGMA integrity_check", rows); rc != SQLITE_OK) return fail(rc);
    if (rows.size() != 1 || rows[0][0] != "ok") {
        why = IntegrityProblems(rows);
        return false;
    }

    rows.clear();
    if (int rc = Query(_db, "SELECT type, name FROM sqlite_master", rows); rc != SQLITE_OK) return fail(rc);
    bool hasTable = false;
    for (const auto& row : rows) {
        if (row[0] == "table" && row[1] == "prefs") hasTable = true;
        else if (!(row[0] == "index" && row[1] == "sqlite_autoindex_prefs_1")) {
            why = fmt::format("unexpected {} \"{}\"", row[0], row[1]);
            return false;
        }
    }
    if (!hasTable) {
        if (!rows.empty()) {
            why = "no prefs table";
            return false;
        }
        return true;  // a new, empty database
    }

    rows.clear();
    if (int rc = Query(_db, "PRAGMA table_info(prefs)", rows); rc != SQLITE_OK) return fail(rc);
    const char* expected[] = {"key", "type", "value"};
    bool same = rows.size() == 3;
    for (std::size_t c = 0; same && c < 3; ++c) same = rows[c][1] == expected[c];
    if (!same) {
        why = "the prefs table has other columns";
        return false;
    }
    return true;
}

void Prefs::MoveAside(const std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto taken = [&](const fs::path& p) {
        if (fs::exists(p, ec)) return true;
        for (auto c : kCompanions) {
            if (fs::exists(WithSuffix(p, c), ec)) return true;
        }
        return false;
    };
    fs::path aside = WithSuffix(_file, ".corrupt");
    for (int n = 1; taken(aside); ++n) aside = WithSuffix(_file, fmt::format(".corrupt.{}", n));

    fs::rename(_file, aside, ec);
    if (ec) {
        throw PrefsError(fmt::format("preference store {} is damaged and could not be moved to {}: {}",
                                     _file.string(), aside.string(), ec.message()));
    }
    for (auto c : kCompanions) {
        auto from = WithSuffix(_file, c);
        if (fs::exists(from, ec)) fs::rename(from, WithSuffix(aside, c), ec);
    }
    Log::Warningf("prefs: {} is not a valid preference store ({}); moved it to {} and started with defaults",
                  _file.string(), why, aside.string());
}

void Prefs::Load() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        throw PrefsError(fmt::format("cannot read preference store {}: {}", _file.string(), sqlite3_errmsg(_db)));
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
        const int type = sqlite3_column_int(stmt, 1);
        const int storage = sqlite3_column_type(stmt, 2);
        Value v;
        bool ok = false;
        if (type == 0 && storage == SQLITE_INTEGER) {
            const auto n = sqlite3_column_int64(stmt, 2);
            ok = n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
            v.type = Type::Int;
            v.i = static_cast<int>(n);
        } else if (type == 1 && storage == SQLITE_INTEGER) {
            const auto n = sqlite3_column_int64(stmt, 2);
            ok = n >= 0 && n <= std::numeric_limits<std::uint32_t>::max();
            v.type = Type::Float;
            v.f = std::bit_cast<float>(static_cast<std::uint32_t>(n));
        } else if (type == 2 && storage == SQLITE_TEXT) {
            const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            ok = true;
            v.type = Type::String;
            v.s.assign(s, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
        }
        if (ok) _values.insert_or_assign(std::move(key), std::move(v));
        else _unreadable.insert(std::move(key));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        throw PrefsError(fmt::format("cannot read preference store {}: {}", _file.string(), sqlite3_errmsg(_db)));
    }
    if (!_unreadable.empty()) {
        Log::Warningf("prefs: {} has {} entries of unknown type, ignored (first: \"{}\")", _file.string(),
                      _unreadable.size(), *_unreadable.begin());
    }
}

void Prefs::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            throw PrefsError(fmt::format("cannot use preference store {}: {}", _file.string(), sqlite3_errmsg(_db)));
        }
    };
    prepare("BEGIN IMMEDIATE", _begin);
    prepare("COMMIT", _commit);
    prepare("ROLLBACK", _rollback);
    prepare("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            _upsert);
    prepare("DELETE FROM prefs WHERE key = ?1", _delete);
    prepare("DELETE FROM prefs", _deleteAll);
}

void Prefs::Close() {
    for (auto* stmt : {_begin, _commit, _rollback, _upsert, _delete, _deleteAll}) sqlite3_finalize(stmt);
    _begin = _commit = _rollback = _upsert = _delete = _deleteAll = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

const Prefs::Value* Prefs::Find(std::string_view key, Type type) const {
    auto it = _values.find(key);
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
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    _dirty.emplace(key);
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
        _values.erase(it);
        _dirty.emplace(key);
    } else if (_unreadable.find(key) != _unreadable.end()) {
        _dirty.emplace(key);
    }
}

void Prefs::DeleteAll() {
    if (_values.empty() && _unreadable.empty()) return;
    _values.clear();
    _dirty.clear();
    _wipe = true;
}

bool Prefs::HasUnsavedChanges() const { return _wipe || !_dirty.empty(); }

bool Prefs::Write(std::string& error) {
    auto step = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(_db);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    if (!step(_begin)) return false;
    bool ok = !_wipe || step(_deleteAll);
    for (auto d = _dirty.begin(); ok && d != _dirty.end(); ++d) {
        const auto& key = *d;
        auto it = _values.find(key);
        if (it == _values.end()) {
            sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = step(_delete);
            continue;
        }
        const Value& v = it->second;
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(_upsert, 2, TypeCode(v.type));
        switch (v.type) {
        case Type::Int: sqlite3_bind_int(_upsert, 3, v.i); break;
        case Type::Float: sqlite3_bind_int64(_upsert, 3, std::bit_cast<std::uint32_t>(v.f)); break;
        case Type::String:
            sqlite3_bind_text(_upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
            break;
        }
        ok = step(_upsert);
    }
    if (ok) ok = step(_commit);
    if (!ok && sqlite3_get_autocommit(_db) == 0) {
        sqlite3_step(_rollback);
        sqlite3_reset(_rollback);
    }
    return ok;
}

void Prefs::Save() {
    if (!HasUnsavedChanges()) return;
    _pendingSeen = false;
    if (_db) {
        std::string error;
        if (!Write(error)) {
            if (!_failing) Log::Errorf("prefs: could not save {}: {}; will retry", _file.string(), error);
            _failing = true;
            return;
        }
        if (_failing) Log::Infof("prefs: saved {} again", _file.string());
        _failing = false;
    }
    if (_wipe) _unreadable.clear();
    for (const auto& key : _dirty) {
        if (auto it = _unreadable.find(key); it != _unreadable.end()) _unreadable.erase(it);
    }
    _dirty.clear();
    _wipe = false;
}

void Prefs::Tick(double gameTime) {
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
    if (gameTime - _pendingSince >= 1.0) Save();
}

std::vector<Prefs::Entry> Prefs::Entries() const {
    std::vector<Entry> out;
    out.reserve(_values.size());
    for (const auto& [key, v] : _values) out.push_back(Entry{key, v.type, v.i, v.f, v.s});
    return out;
}

}  // namespace platform
