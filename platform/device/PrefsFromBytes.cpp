/*
 * Round-trips raw bytes through two opens of one store. The first Prefs reads the files written to
 * a fresh folder, takes the probe key and saves; it is destroyed before the second opens the same
 * path, so the second sees just what reached the disk. Their entries are then compared in order.
 */
#include "platform/device/PrefsFromBytes.h"

#include <fmt/format.h>

#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {
namespace {

constexpr const char* kProbeKey = "prefs.from-bytes.probe";

bool WriteProbeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out write errors still held in the buffer; a failed open gives false
    // here too.
    return static_cast<bool>(out.flush());
}

bool SameEntry(const Prefs::Entry& a, const Prefs::Entry& b) {
    if (a.key != b.key || a.type != b.type) return false;
    switch (a.type) {
        case Prefs::Type::Int:
            return a.i == b.i;
        case Prefs::Type::Float:
            // Comparing bits lets a NaN equal itself and tells 0.0 from -0.0, both of which ==
            // would get wrong.
            return std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
        case Prefs::Type::String:
            return a.s == b.s;
    }
    return false;
}

}  // namespace

PrefsFromBytes OpenPrefsFromBytes(std::span<const std::uint8_t> store, std::span<const std::uint8_t> lastGood,
                                  std::span<const std::uint8_t> wal) {
    PrefsFromBytes result;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "candy-prefs-bytes-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here `pattern` is the folder's real path.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        result.error = fmt::format("cannot make a temporary folder from {}", pattern);
        return result;
    }
    const std::filesystem::path dir = pattern;
    const auto file = dir / "prefs.sqlite3";
    try {
        auto copy = file;
        copy += ".last-good";  // where Prefs looks for it
        auto log = file;
        log += "-wal";
        if (!WriteProbeFile(file, store) || (!lastGood.empty() && !WriteProbeFile(copy, lastGood)) ||
            (!wal.empty() && !WriteProbeFile(log, wal))) {
            throw PrefsError(fmt::format("cannot write the files in {}", dir.string()));
        }
        std::vector<Prefs::Entry> expected;
        {
            Prefs prefs(file);
            // Taken before the probe key is set, so the result shows what the given bytes alone
            // produced.
            result.entries = prefs.Entries();
            prefs.SetString(kProbeKey, "written");
            prefs.Save();
            // Save() logs a write error instead of throwing, so changes still pending are the sign
            // that it failed.
            if (prefs.HasUnsavedChanges()) throw PrefsError("the store could not be saved");
            expected = prefs.Entries();
        }
        Prefs again(file);
        const auto got = again.Entries();
        // Equal counts keep expected[i] in range: 3 entries plus a new probe key make 4, and
        // reading back 3 fails here.
        result.usable = got.size() == expected.size();
        for (std::size_t i = 0; result.usable && i < got.size(); ++i) result.usable = SameEntry(got[i], expected[i]);
        if (!result.usable) result.error = "a second open did not read back what the first one saved";
    } catch (const PrefsError& e) {
        result.error = e.what();
    }
    // Both stores went out of scope with the try block, so their files are closed by now.
    std::filesystem::remove_all(dir, ec);
    return result;
}

}  // namespace platform
