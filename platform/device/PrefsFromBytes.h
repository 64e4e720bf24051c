#pragma once
// Opens a preference store made of arbitrary bytes: the way in for fuzzing the open path.

#include "platform/device/Prefs.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct PrefsFromBytes {
    /// The store opened, took a new key, saved it, and a second open read back exactly what the
    /// first held plus that key.
    bool usable = false;
    std::string error;                  // why not, when it was not
    std::vector<Prefs::Entry> entries;  // what the store held once open, sorted by key
};

/// Writes `store` as the store file (and, when not empty, `lastGood` as its last-good copy and
/// `wal` as its write-ahead log) in a new temporary folder, runs the checks above and removes the
/// folder. Whatever the bytes, the store is expected to be usable; a PrefsError comes back in
/// `error`, never thrown.
PrefsFromBytes OpenPrefsFromBytes(std::span<const std::uint8_t> store, std::span<const std::uint8_t> lastGood = {},
                                  std::span<const std::uint8_t> wal = {});

}  // namespace platform
