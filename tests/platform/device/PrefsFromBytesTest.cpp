/*
 * Feeds byte images of a preference store, its last-good copy and its write-ahead log to
 * OpenPrefsFromBytes and checks that a usable store comes back. SoundStore makes genuine images by
 * running Prefs in a temporary folder, and Flipped, Cut and RandomBytes derive the damaged ones.
 * One test walks a table of such cases, the other damages each byte of the 100-byte header in
 * turn. Random input comes from fixed seeds, so a failing case can be repeated.
 */
#include "platform/device/PrefsFromBytes.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace prefs_from_bytes_test {

namespace fs = std::filesystem;
using platform::CaptureLog;
using platform::OpenPrefsFromBytes;
using platform::Prefs;
using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

/// A sound store of four keys over three pages, closed, as its bytes; and its last-good copy.
/// Then the same store as a crash leaves it after one more save: its main file, and the log that
/// holds that save.
struct SoundStore {
    Bytes store;
    Bytes copy;
    Bytes crashedStore;
    Bytes crashedLog;
    SoundStore() {
        testsupport::TempDir dir("candy-prefs-bytes-test");
        const auto file = dir / "prefs.sqlite3";
        {
            Prefs prefs(file);
            prefs.SetInt("coins", 250);
            prefs.SetString("name", "Candy");
            prefs.SetFloat("volume", 0.5f);
            prefs.SetInt("level", 7);
        }
        store = FileBytes(file);
        copy = FileBytes(dir / "prefs.sqlite3.last-good");
        // This second store must stay open while both files are read: closing the last connection
        // would fold the log into the main file and delete it, leaving nothing that looks like a
        // crash.
        Prefs prefs(file);
        prefs.SetInt("coins", 300);
        prefs.SetString("extra", "in the log");
        prefs.Save();
        crashedStore = FileBytes(file);
        crashedLog = FileBytes(dir / "prefs.sqlite3-wal");
    }
};

Bytes Flipped(Bytes bytes, std::size_t at, std::uint8_t mask) {
    // An offset past the end leaves the bytes as they are, so a log shorter than a listed offset
    // is passed on undamaged instead of being written out of bounds.
    if (at < bytes.size()) bytes[at] ^= mask;
    return bytes;
}

Bytes Cut(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(PrefsFromBytesTest, AnyBytesOpenAsAUsableStore) {
    const SoundStore sound;
    // The offsets below rely on this size: 4096 and 8192 start the second and third pages, and
    // 12287 is the last byte.
    ASSERT_EQ(sound.store.size(), 3u * 4096u);
    struct Case {
        std::string name;
        Bytes store;
        Bytes copy;
        // With -1 the case checks usability but not the number of entries.
        int keys = -1;   // how many come back, where that is known
        Bytes log = {};  // the write-ahead log beside the store
    };
    std::vector<Case> cases = {
        {"empty", {}, {}, 0},
        {"one byte", {'S'}, {}, 0},
        {"one byte, sound copy", {'S'}, sound.copy, 4},
        {"99 random bytes", RandomBytes(99, 1), {}, 0},
        {"a page of random bytes", RandomBytes(4096, 2), {}, 0},
        {"100 KiB of random bytes, random copy", RandomBytes(100 * 1024, 3), RandomBytes(5000, 4), 0},
        {"sound store", sound.store, {}, 4},
        {"sound store, random copy", sound.store, RandomBytes(4096, 5), 4},
        {"header only", Cut(sound.store, 100), sound.copy, 4},
        {"first page only", Cut(sound.store, 4096), {}, 0},
        {"one byte short", Cut(sound.store, sound.store.size() - 1), {}, 4},
        {"one byte long",
         [&] {
             auto b = sound.store;
             b.push_back(0);
             return b;
         }(),
         {},
         4},
    };
    const std::size_t offsets[] = {0, 16, 18, 19, 20, 28, 44, 56, 100, 103, 105, 4096, 4099, 8192, 8200, 12287};
    for (const std::size_t at : offsets) {
        for (const std::uint8_t mask : {0x01, 0xff}) {
            cases.push_back({fmt::format("byte {} ^ {:#04x}", at, mask), Flipped(sound.store, at, mask), {}});
        }
    }
    // The crashed run changed "coins" and added "extra", so the four keys become five once the log
    // is applied.
    cases.push_back({"crashed store and its log", sound.crashedStore, {}, 5, sound.crashedLog});
    cases.push_back(
        {"crashed store, damaged header, and its log", Flipped(sound.crashedStore, 18, 0x04), {}, 5, sound.crashedLog});
    // The length is that of a 32-byte log header and one frame, 24 bytes plus a page, so the size
    // alone does not give the log away as random.
    cases.push_back({"sound store, random log", sound.store, {}, 4, RandomBytes(4096 + 24 + 32, 6)});
    for (const std::size_t at : {0u, 8u, 12u, 16u, 24u, 32u, 36u, 40u, 56u, 100u, 4200u}) {
        cases.push_back({fmt::format("crashed store with a damaged header, log byte {} flipped", at),
                         Flipped(sound.crashedStore, 0, 0x01), sound.copy, -1, Flipped(sound.crashedLog, at, 0x01)});
    }
    std::mt19937 rng(11);
    for (int i = 0; i < 40; ++i) {
        auto bytes = sound.store;
        // Case i hits 1 + i % 4 bytes, so one to four. The mask lies between 1 and 255, never 0,
        // so each hit changes its byte.
        for (int n = 0; n < 1 + i % 4; ++n) bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        cases.push_back({fmt::format("random damage {}", i), std::move(bytes), i % 2 ? sound.copy : Bytes{}});
    }

    CaptureLog log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = OpenPrefsFromBytes(c.store, c.copy, c.log);
        EXPECT_TRUE(result.usable) << result.error;
        if (c.keys >= 0) {
            EXPECT_EQ(result.entries.size(), static_cast<std::size_t>(c.keys));
        }
    }
}

// Whatever a header byte becomes, no key is lost.
TEST(PrefsFromBytesTest, AnyHeaderByteDamagedLosesNoKey) {
    const SoundStore sound;
    CaptureLog log;
    for (std::size_t at = 0; at < 100; ++at) {
        for (const std::uint8_t mask : {0x01, 0x80, 0xff}) {
            SCOPED_TRACE(fmt::format("byte {} ^ {:#04x}", at, mask));
            const auto result = OpenPrefsFromBytes(Flipped(sound.store, at, mask));
            ASSERT_TRUE(result.usable) << result.error;
            ASSERT_EQ(result.entries.size(), 4u);
            // Entries come sorted by key: coins, level, name, volume. Checking the first and last
            // also shows that values stay with their keys.
            EXPECT_EQ(result.entries[0].key, "coins");
            EXPECT_EQ(result.entries[0].i, 250);
            EXPECT_EQ(result.entries[3].key, "volume");
            EXPECT_EQ(result.entries[3].f, 0.5f);
        }
    }
}

}  // namespace prefs_from_bytes_test
