#pragma once
// The player's preferences: int, float and string values by key, kept in a SQLite file.
// Every key is loaded into memory at open; writes change the cache and are flushed in one
// transaction by Save(), by Tick() once a change has waited a second of game time, and on
// destruction. Floats are stored by their bit pattern, so they read back exactly. After a flush,
// at most once a minute of game time, the store is copied to a last-good copy beside it, which a
// damaged store is recovered from. Used from the main thread only.

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The store's file cannot be opened, created or written.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Prefs {
public:
    enum class Type { Int, Float, String };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };

    /// Opens or creates the store at `file` (its folder must exist). A file that is not a valid
    /// store is renamed to `<name>.corrupt` (or the first free `<name>.corrupt.N`); the store then
    /// holds every key it can recover from the last-good copy and from the rows still readable in
    /// the damaged file, written to the new file at once, and one warning says what happened. A
    /// file another process holds locked is waited for a second, then used as when a lock stops a
    /// save: values stay in memory, are written by the first save that gets the lock, and one
    /// warning says so. Throws PrefsError when the file or its folder cannot be used.
    explicit Prefs(const std::filesystem::path& file);
    /// A store in memory only.
    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The store the game uses; an in-memory one until SetCurrent() names another.
    static Prefs& Current();
    /// nullptr goes back to the in-memory store. The caller keeps ownership.
    static void SetCurrent(Prefs* prefs);

    /// A key that is absent, or was written with another type, reads as `def`.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every changed or deleted key in one transaction; does nothing when nothing changed.
    /// On a write error the changes stay pending and an error is logged. A save that is written
    /// refreshes the last-good copy when there is none, else once a minute of game time (the
    /// first a minute into the run).
    void Save();
    /// Call once per frame: saves once a change has been pending for a second of game time.
    void Tick(double gameTime);
    bool HasUnsavedChanges() const;

    /// Every key, sorted by key.
    std::vector<Entry> Entries() const;
    /// The store's file; empty for an in-memory store.
    const std::filesystem::path& File() const { return _file; }
    /// The last-good copy of the store kept beside it: `<name>.last-good`.
    std::filesystem::path LastGoodFile() const;
    /// Seconds of game time between two refreshes of the last-good copy.
    static constexpr double kCopyInterval = 60.0;

private:
    struct Value {
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
        bool dirty = false;  // changed since the last save (not compared)
        bool operator==(const Value& o) const;
    };

    // How far a step of bringing the file into use got.
    enum class Step { Done, Locked, Damaged };

    const Value* Find(std::string_view key, Type type) const;
    void Put(std::string_view key, Value value);
    /// Changed or deleted since the last save.
    bool IsDirty(std::string_view key) const;
    void MarkDirty(Value& v);
    void Open();
    void Close();
    bool Attach(int busyMs);
    Step Failed(int rc, std::string_view doing, std::string& why);
    Step Check(std::string& why, bool& hasTable);
    Step Load(std::string& why);
    Step Setup(std::string& why);
    Step Prepare(std::string& why);
    void Recover(const std::string& why, int busyMs);
    std::filesystem::path MoveAside(const std::string& why);
    bool Write(std::string& error);
    void RefreshLastGood();
    bool CopyToLastGood(std::string& error);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;

    std::map<std::string, Value, std::less<>> _values;
    // What the next save writes: the values flagged dirty (so that changing a stored key again
    // allocates nothing), and the keys deleted since the last save.
    std::size_t _dirtyValues = 0;
    std::set<std::string, std::less<>> _deleted;
    std::set<std::string, std::less<>> _unreadable;  // rows in the file that did not decode
    bool _wipe = false;                              // DeleteAll() since the last save
    bool _pendingSeen = false;                       // Tick() has seen the pending change
    double _pendingSince = 0.0;
    bool _failing = false;   // the last save failed (logged once)
    std::string _saveError;  // why, while it does
    bool _checked = false;   // the file passed its checks and its rows are loaded
    bool _ready = false;     // ... and it is set up for writing
    bool _recovering = false;
    double _now = 0.0;          // the game time Tick() saw last
    bool _copyPlanned = false;  // _copyDueAt is set
    double _copyDueAt = 0.0;    // game time the last-good copy is next refreshed at
    bool _copied = false;       // it was refreshed in this run
    double _copiedAt = 0.0;
    bool _copyFailing = false;  // the last refresh failed (logged once)
};

}  // namespace platform
