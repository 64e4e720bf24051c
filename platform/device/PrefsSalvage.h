#pragma once
// What is left of a damaged preference store: its header checked before SQLite sees the file,
// and every row that can still be read, taken from an image of the file in memory.

#include "platform/device/Prefs.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace platform {

/// What is wrong with the store whose file is `fileSize` bytes long and begins with `header` (its
/// first 100 bytes, or all of it when shorter), or nothing when SQLite can use it as one of our
/// stores. An empty file is a new store. Checks only fields that never change once a store exists,
/// so a file another process is writing reads the same.
std::optional<std::string> PrefsHeaderProblem(std::span<const std::uint8_t> header, std::uintmax_t fileSize);
/// The same, for the file at `file` (which must exist).
std::optional<std::string> PrefsFileHeaderProblem(const std::filesystem::path& file);

/// Every row of the prefs table that can still be read from the database `bytes` and the commits
/// of its write-ahead log `wal`, sorted by key. They are read as a read-only database in memory,
/// so nothing is written anywhere; the header of that image is repaired first (its fixed fields
/// rewritten, the page size tried at every value), so a damaged header hides no rows. Rows are
/// read one at a time and a row or page that fails is skipped. Work is bounded, whatever the bytes.
std::vector<Prefs::Entry> SalvagePrefsBytes(std::span<const std::uint8_t> bytes,
                                            std::span<const std::uint8_t> wal = {});
/// The same for a file and the `-wal` beside it; nothing when it cannot be read.
std::vector<Prefs::Entry> SalvagePrefsFile(const std::filesystem::path& file);

/// Decodes columns `first` (the type code) and `first + 1` (the value) of the current row of
/// `stmt` into `out`; false when they do not hold a value of a store.
bool DecodePrefsValue(sqlite3_stmt* stmt, int first, Prefs::Entry& out);

}  // namespace platform
