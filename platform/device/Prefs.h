#pragma once
// The player's preferences: int, float and string values by key, kept in a SQLite file.
// Every key is loaded into memory at open; writes change the cache and are flushed in one
// transaction by Save(), by Tick() once a change has waited a second of game time, and on
// destruction. Floats are stored by their bit pattern, so they read back exactly.
// Used from the main thread only.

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
    /// store is renamed to `<name>.corrupt` (or `<name>.corrupt.N`), one warning names both
    /// files, and the store starts empty. Throws PrefsError when the file cannot be used.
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
    /// On a write error the changes stay pending and an error is logged.
    void Save();
    /// Call once per frame: saves once a change has been pending for a second of game time.
    void Tick(double gameTime);
    bool HasUnsavedChanges() const;

    /// Every key, sorted by key.
    std::vector<Entry> Entries() const;
    /// The store's file; empty for an in-memory store.
    const std::filesystem::path& File() const { return _file; }

private:
    struct Value {
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
        bool operator==(const Value& o) const;
    };

    const Value* Find(std::string_view key, Type type) const;
    void Put(std::string_view key, Value value);
    void Open();
    void Close();
    bool IsValidStore(std::string& why);
    void MoveAside(const std::string& why);
    void Load();
    void Prepare();
    void Exec(const char* sql);
    bool Write(std::string& error);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;

    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;   // changed or deleted since the last save
    std::set<std::string, std::less<>> _unreadable;  // rows in the file that did not decode
    bool _wipe = false;                          // DeleteAll() since the last save
    bool _pendingSeen = false;                   // Tick() has seen the pending change
    double _pendingSince = 0.0;
    bool _failing = false;                       // the last save failed (logged once)
};

}  // namespace platform
