/*
 * Checks how the build settings travel between memory, a JSON file under the assets folder and the
 * static switches of MyBuildSettings. The fixture points the process-wide assets folder at a
 * temporary one, so a test can write settings text there, load it and compare the result with a
 * SettingsData filled by hand. Creating the component loads the file and copies the switches, so
 * tests that read the switches create one first. The last test leaves the fixture aside and reads
 * the shipped file from the default folder.
 */
#include "services/settings/SettingsJson.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/DeviceJson.h"
#include "services/settings/MyBuildSettings.h"
#include "services/settings/SettingsData.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace settings_json_test {

namespace fs = std::filesystem;
using platform::CaptureLog;
using Quillmoor::Scripts::Settings::MyBuildSettings;
using Quillmoor::Scripts::Settings::OptionalPlatformSDK;
using Quillmoor::Scripts::Settings::SettingsData;
using Quillmoor::Scripts::Settings::SettingsJson;

// Binary mode keeps line ends as they are, since the tests compare exact bytes. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of one platform's object with nothing switched on, in the order Save writes the keys.
// Tests search it for exact key text, so spelling and spacing must match the written file.
const std::string kAllOff =
    R"({"Faceboook":false,"GameAnalytics":false,"AppsFlyer":false,"Flurry":false,"Tenjin":false,)"
    R"("IronSource":false,"YandexMetrica":false,"AppLovin":false,"SuperSonic":false,"Appodeal":false,)"
    R"("Voodoo":false,"Homa":false,"Firebase":false,"Ysocorp":false,"Hoopsly":false,"Amplitude":false,)"
    R"("Palvero":false,"SevrelPlay":false})";

/// An assets folder of the test's own, so the settings file is read from and written to it.
struct SettingsJsonTest : ::testing::Test {
    void SetUp() override { platform::SetAssetsDir(assets.Path()); }
    // An empty path brings back the default folder, so the setting does not outlive the temporary
    // directory.
    void TearDown() override { platform::SetAssetsDir({}); }
    void WriteSettings(const std::string& text) { assets.Write("Resources/Quillmoor.json", text); }

    testsupport::TempDir assets{"candy-settings"};
};

TEST_F(SettingsJsonTest, TheFileLivesWithTheAssets) {
    EXPECT_EQ(SettingsJson::_path(), assets.Path() / "Resources" / "Quillmoor.json");
    EXPECT_EQ(SettingsJson::_assetName, "Quillmoor");
    platform::SetAssetsDir({});
    EXPECT_EQ(SettingsJson::_path(), fs::path(CANDY_DEFAULT_ASSETS_DIR) / "Resources" / "Quillmoor.json");
}

TEST_F(SettingsJsonTest, SaveWritesCompactTextInFieldOrderAndLoadReadsItBack) {
    fs::create_directories(assets / "Resources");
    SettingsData data;
    data.DevPanel = true;
    data.UseSDKForAndroid = true;
    data.IOS.Flurry = true;
    data.Android.Faceboook = true;
    data.Android.SevrelPlay = true;
    CaptureLog log;
    SettingsJson::Save(data);
    EXPECT_EQ(log.Count("Quillmoor.json updated"), 1);

    // The counts are the lengths of the replaced text: "Flurry":false is 8 + 1 + 5 = 14
    // characters. A key that is not found makes replace throw instead of leaving the text
    // unchanged.
    std::string ios = kAllOff, android = kAllOff;
    ios.replace(ios.find(R"("Flurry":false)"), 14, R"("Flurry":true)");
    android.replace(android.find(R"("Faceboook":false)"), 17, R"("Faceboook":true)");
    android.replace(android.find(R"("SevrelPlay":false)"), 18, R"("SevrelPlay":true)");
    EXPECT_EQ(ReadFile(SettingsJson::_path()),
              R"({"RemoteConfig":false,"DevPanel":true,"Policies":false,"RateUs":false,"UseSDKForIOS":false,)"
              R"("UseSDKForAndroid":true,"IOS":)" +
                  ios + R"(,"Android":)" + android + "}");
    EXPECT_EQ(SettingsJson::Load<SettingsData>(), data);

    // Saving what was loaded gives the same bytes: the order survives the round trip.
    const std::string first = ReadFile(SettingsJson::_path());
    SettingsJson::Save(SettingsJson::Load<SettingsData>());
    EXPECT_EQ(ReadFile(SettingsJson::_path()), first);
}

TEST_F(SettingsJsonTest, WithoutTheFileEverySwitchIsOff) {
    CaptureLog log;
    EXPECT_EQ(SettingsJson::Load<SettingsData>(), SettingsData{});
    platform::World world;
    // The switches are static and may still hold values from an earlier world, so creation has to
    // write the false ones too.
    auto& settings = *world.CreateObject("Settings").AddComponent<MyBuildSettings>();
    EXPECT_EQ(settings.Data(), SettingsData{});
    EXPECT_EQ(settings.Data().Android, OptionalPlatformSDK{});
    EXPECT_FALSE(MyBuildSettings::RemoteConfig());
    EXPECT_FALSE(MyBuildSettings::DevPanel());
    EXPECT_FALSE(MyBuildSettings::Policies());
    EXPECT_FALSE(MyBuildSettings::RateUs());
    // Two loads have run by now, the direct one and the component's, and neither may log; the
    // single line comes from the creation.
    EXPECT_EQ(log.Count("Редактор запущен"), 1);
    EXPECT_EQ(log.Lines().size(), 1u) << "a missing file is no fault";
}

TEST_F(SettingsJsonTest, KeysTheFileLeavesOutKeepTheirDefaults) {
    // IOS is absent altogether and Android holds one key, so defaults must fill in at both depths;
    // the unknown key is passed over without a log line.
    WriteSettings(R"({"RateUs": true, "Android": {"Firebase": true}, "Unknown": 3})");
    CaptureLog log;
    SettingsData expected;
    expected.RateUs = true;
    expected.Android.Firebase = true;
    EXPECT_EQ(SettingsJson::Load<SettingsData>(), expected);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsJsonTest, AMalformedFileWarnsOnceAndGivesTheDefaults) {
    struct Case {
        const char* name;
        std::string text;
        std::string fault;  // part of the warning
    };
    // A mebibyte of text, of which the warning quotes the opening quote mark and 59 letters, 60
    // characters in all.
    const std::string huge(1 << 20, 'y');
    // Where a good value stands ahead of the fault, it must be dropped too. Column 14 is the 1 of
    // 1e999, after a space, the ten characters of "Policies" with its quotes, a colon and a space.
    // Column 520 is the 512th bracket, since eight characters precede the first.
    const Case cases[] = {
        {"cut short", R"({"RateUs": true, "Policies": )", "parse error"},
        {"not an object", R"([true, true])", "expected an object"},
        {"wrong kind", R"({"Policies": true, "RateUs": "yes"})", "at \"RateUs\""},
        {"wrong kind inside a platform", R"({"RateUs": true, "IOS": {"Homa": 1}})", "at \"IOS.Homa\""},
        {"number too large", "{\"RateUs\": true,\n \"Policies\": 1e999}",
         "number overflow at line 2, column 14: 1e999 is too large for a double"},
        {"a string never closed", R"({"RateUs": ")" + huge, "last read: '\"" + huge.substr(0, 59) + "…'"},
        {"nested too deep", "{\"IOS\": " + std::string(600, '[') + std::string(600, ']') + "}",
         "nesting too deep at line 1, column 520"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.text);
        CaptureLog log;
        platform::World world;
        auto& settings = *world.CreateObject("Settings").AddComponent<MyBuildSettings>();
        EXPECT_EQ(settings.Data(), SettingsData{});
        EXPECT_FALSE(MyBuildSettings::RateUs());
        EXPECT_FALSE(MyBuildSettings::Policies());
        ASSERT_EQ(log.Lines().size(), 2u);
        const auto& warning = log.Lines()[0];
        EXPECT_EQ(warning.level, platform::LogLevel::Warning);
        EXPECT_NE(warning.message.find(SettingsJson::_path().string()), std::string::npos) << warning.message;
        EXPECT_NE(warning.message.find(c.fault), std::string::npos) << warning.message;
        EXPECT_NE(warning.message.find("the default settings are used"), std::string::npos) << warning.message;
        EXPECT_LT(warning.message.size(), 400u) << "quotes at most a short excerpt";
        // The warning comes first, and creation still runs on to its own message.
        EXPECT_EQ(log.Lines()[1].message, "Редактор запущен");
    }
}

TEST_F(SettingsJsonTest, BuildSettingsSaveWhatTheyHold) {
    fs::create_directories(assets / "Resources");
    WriteSettings(R"({"Policies": true})");
    platform::World world;
    CaptureLog log;
    auto& settings = *world.CreateObject("Settings").AddComponent<MyBuildSettings>();
    EXPECT_TRUE(MyBuildSettings::Policies());
    SettingsData data = settings.Data();
    data.IOS.Tenjin = true;
    settings.SetData(data);
    settings.Save();
    EXPECT_EQ(log.Count("Quillmoor.json updated"), 1);
    // Empties the held data, so the comparison below can succeed only through what Load reads back
    // from the file.
    settings.SetData({});
    settings.Load();
    EXPECT_EQ(settings.Data(), data);
    EXPECT_FALSE(MyBuildSettings::RateUs()) << "only creation copies the switches";
}

TEST(ShippedSettings, OnlyRateUsAndPoliciesAreOnAndTheFileIsCompact) {
    platform::SetAssetsDir({});
    CaptureLog log;
    SettingsData expected;
    expected.Policies = true;
    expected.RateUs = true;
    const SettingsData shipped = SettingsJson::Load<SettingsData>();
    EXPECT_EQ(shipped, expected);
    // Encoding the loaded data again must give the file byte for byte, so a hand edit that adds
    // spaces or changes the key order fails here.
    EXPECT_EQ(ReadFile(SettingsJson::_path()), platform::ToJsonText(shipped));
    {
        platform::World world;
        world.CreateObject("Settings").AddComponent<MyBuildSettings>();
        EXPECT_TRUE(MyBuildSettings::RateUs());
        EXPECT_TRUE(MyBuildSettings::Policies());
        EXPECT_FALSE(MyBuildSettings::RemoteConfig());
        EXPECT_FALSE(MyBuildSettings::DevPanel());
    }
    EXPECT_EQ(log.Count("Редактор запущен"), 1);
}

}  // namespace settings_json_test
