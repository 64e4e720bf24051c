/*
 * Checks how Statistics and Settings map onto the current preference store: defaults, key names,
 * how stored integers read back as switches, and which writes reach the disk at once. The fixture
 * installs a new Prefs for each test, while FileStore installs one backed by a temporary file, so
 * that a second Prefs on the same path shows what was flushed. Both clear the current store before
 * their own is destroyed.
 */
#include "flow/base/Constants.h"
#include "flow/base/DataValueSavable.h"
#include "flow/base/Settings.h"
#include "flow/base/Statistics.h"

#include "platform/device/Prefs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace statistics_test {

namespace fs = std::filesystem;
using platform::Prefs;

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::SetCurrent(&prefs); }
    void TearDown() override { Prefs::SetCurrent(nullptr); }
    Prefs prefs;
};

TEST_F(StatisticsTest, FreshInstallDefaults) {
    EXPECT_EQ(Statistics::PlayerLevel(), 1);
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
    EXPECT_FALSE(Statistics::AllLevelsCompleted());
    EXPECT_TRUE(Settings::VibrationEnabled());
    EXPECT_TRUE(prefs.Entries().empty()) << "reading writes nothing";
}

TEST_F(StatisticsTest, SettersWriteTheirKeys) {
    Statistics::SetPlayerLevel(4);
    Statistics::SetCurrentLevelIndex(3);
    Statistics::SetAllLevelsCompleted(true);
    Settings::SetVibrationEnabled(false);
    // Reads the store by literal key, so a setter and getter that agreed on a wrong key would
    // still fail.
    EXPECT_EQ(prefs.GetInt("Level"), 4);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 3);
    EXPECT_EQ(prefs.GetInt("AllLevelsCompleted"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs.GetInt("Vibration", -1), 0);
    EXPECT_EQ(Statistics::PlayerLevel(), 4);
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 3);
    EXPECT_TRUE(Statistics::AllLevelsCompleted());
    EXPECT_FALSE(Settings::VibrationEnabled());

    Statistics::SetAllLevelsCompleted(false);
    Settings::SetVibrationEnabled(true);
    EXPECT_EQ(prefs.GetInt("AllLevelsCompleted", -1), 0);
    EXPECT_EQ(prefs.GetInt("Vibration"), 1);
}

TEST_F(StatisticsTest, StoredSwitchesAreTrueOnlyForOne) {
    struct Case {
        int stored;
        bool expected;
    };
    // 2 and -1 read as false, so a switch is compared with one and not merely tested for non-zero.
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        prefs.SetInt("AllLevelsCompleted", c.stored);
        prefs.SetInt("Vibration", c.stored);
        EXPECT_EQ(Statistics::AllLevelsCompleted(), c.expected) << c.stored;
        EXPECT_EQ(Settings::VibrationEnabled(), c.expected) << c.stored;
    }
    // A switch written as another type reads as absent.
    prefs.SetString("Vibration", "1");
    // The last pass of the loop left -1 here, which reads as false, so true shows that the string
    // took its place.
    EXPECT_TRUE(Settings::VibrationEnabled());
}

// Values already stored are found by these exact strings; with a changed constant they would read
// as defaults.
TEST(StatisticsConstants, PreferenceKeyNames) {
    EXPECT_EQ(Constants::PreferenceKeyNames::PLAYER_LEVEL, "Level");
    EXPECT_EQ(Constants::PreferenceKeyNames::CURRENT_LEVEL_NUMBER, "CurrentLevelNumber");
    EXPECT_EQ(Constants::PreferenceKeyNames::ALL_LEVELS_COMPLETED, "AllLevelsCompleted");
    EXPECT_EQ(Constants::PreferenceKeyNames::PLAYER_MAX_HEAP_SIZE, "PLAYER_MAX_HEAP_SIZE");
    EXPECT_EQ(Constants::LayersIds::NAME_OBJECT_ID, 8);
    EXPECT_EQ(Settings::Vibration, "Vibration");
}

/// A store on a file of its own; Reopened() sees only what was flushed to it.
class FileStore {
public:
    FileStore() {
        std::random_device rd;
        do {
            // create_directory returns false when the directory already exists, so a name in use
            // leads to another draw.
            _dir = fs::temp_directory_path() / fmt::format("candy-stats-{}-{:08x}", ::getpid(), rd());
        } while (!fs::create_directory(_dir));
        // The optional delays opening the store until its directory has been made.
        _prefs.emplace(_dir / "prefs.sqlite3");
        Prefs::SetCurrent(&*_prefs);
    }
    ~FileStore() {
        Prefs::SetCurrent(nullptr);
        // Closes the store before its directory is removed, and after it has stopped being the
        // current one.
        _prefs.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        fs::remove_all(_dir, ec);
    }
    Prefs& Store() { return *_prefs; }
    // Opens a second Prefs for a single read; a value still pending in _prefs comes back as def.
    int ReopenedInt(std::string_view key, int def) const { return Prefs(_dir / "prefs.sqlite3").GetInt(key, def); }

private:
    fs::path _dir;
    std::optional<Prefs> _prefs;
};

TEST(StatisticsFlush, CountersFlushAtOnceWhileSettingsAndSavedValuesWait) {
    struct Case {
        const char* key;
        std::function<void()> write;
        int written;
        bool flushed;
    };
    const Case cases[] = {
        {"Level", [] { Statistics::SetPlayerLevel(7); }, 7, true},
        {"CurrentLevelNumber", [] { Statistics::SetCurrentLevelIndex(2); }, 2, true},
        {"AllLevelsCompleted", [] { Statistics::SetAllLevelsCompleted(true); }, 1, true},
        {"Vibration", [] { Settings::SetVibrationEnabled(false); }, 0, false},
        {"DataValue MoneyDataKey",
         [] {
             // The key given here is stored with a prefix: "MoneyDataKey" becomes "DataValue
             // MoneyDataKey".
             IntDataValueSavable money("MoneyDataKey");
             money.SetValue(30);
             money.Save();
         },
         30, false},
    };
    for (const auto& c : cases) {
        // A store per case, so one case's flush cannot carry another's pending write to disk.
        FileStore store;
        c.write();
        EXPECT_EQ(store.Store().GetInt(c.key, -1), c.written) << c.key;
        // No case writes -1, so it means the key is not on disk: "Level" reads 7 in both stores,
        // while "Vibration" reads 0 in the open one and -1 when reopened.
        EXPECT_EQ(store.ReopenedInt(c.key, -1), c.flushed ? c.written : -1) << c.key;
        EXPECT_EQ(store.Store().HasUnsavedChanges(), !c.flushed) << c.key;
    }
}

}  // namespace statistics_test
