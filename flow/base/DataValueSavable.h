#pragma once
// A value kept in the preference store under "DataValue " + its save key. It loads on the first
// read, at most once; writes stay in memory until Save(), which never flushes the store.
// Several objects with the same key may exist; each keeps its own copy and they meet only in the
// store.

#include "platform/core/Event.h"

#include <string>
#include <string_view>
#include <utility>

template <class T>
class DataValueSavable {
public:
    /// What precedes the save key in the preference key.
    static constexpr std::string_view KeyPrefix = "DataValue ";

    explicit DataValueSavable(std::string saveKey)
        : _saveKey(std::move(saveKey)), _prefsKey(std::string(KeyPrefix) + _saveKey) {}
    virtual ~DataValueSavable() = default;
    DataValueSavable(const DataValueSavable&) = delete;
    DataValueSavable& operator=(const DataValueSavable&) = delete;

    /// Raised with the new value by every SetValue(), changed or not.
    platform::Event<T> OnChangeValue;

    const std::string& SaveKey() const { return _saveKey; }
    /// The preference key: KeyPrefix followed by SaveKey().
    const std::string& PrefsKey() const { return _prefsKey; }

    /// The value in memory, loaded from the store first if it has not been yet.
    T Value() {
        if (!_isLoaded) Load();
        return _value;
    }
    /// Sets the value in memory only (no load, no write) and announces it.
    void SetValue(T value) {
        _value = std::move(value);
        OnChangeValue.Raise(_value);
    }

    /// Reads the value from the store; the base only marks the value loaded.
    virtual void Load() { _isLoaded = true; }
    /// Writes the value to the store without flushing; the base writes nothing.
    virtual void Save() {}

protected:
    T _value{};

private:
    std::string _saveKey;
    std::string _prefsKey;  // made once: a save writes it often
    bool _isLoaded = false;
};

/// An int under its key; reads 0 when nothing is stored.
class IntDataValueSavable : public DataValueSavable<int> {
public:
    explicit IntDataValueSavable(std::string saveKey) : DataValueSavable(std::move(saveKey)) {}
    void Load() override;
    void Save() override;
};

/// A float under its key; reads 0 when nothing is stored.
class FloatDataValueSavable : public DataValueSavable<float> {
public:
    explicit FloatDataValueSavable(std::string saveKey) : DataValueSavable(std::move(saveKey)) {}
    void Load() override;
    void Save() override;
};

/// A string under its key; reads "" when nothing is stored.
class StringDataValueSavable : public DataValueSavable<std::string> {
public:
    explicit StringDataValueSavable(std::string saveKey) : DataValueSavable(std::move(saveKey)) {}
    void Load() override;
    void Save() override;
};
