/*
 * Checks how MyBuildSettings rewrites a semicolon-separated list of define flags for iOS, Android
 * and desktop. Each case fills a SettingsData, hands it over with SetData and then asks for the
 * list of one platform. Old flags are taken out, runs of separators are reduced to one, and the
 * flags switched on now are appended in a fixed order. The last test looks at the two cleaning
 * steps, RemoveKey and RemoveGarbage, by themselves.
 */
#include "services/settings/MyBuildSettings.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/DeviceFiles.h"
#include "services/settings/SDKNames.h"
#include "services/settings/SettingsData.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace my_build_settings_test {

using Quillmoor::Scripts::Settings::MyBuildSettings;
using Quillmoor::Scripts::Settings::OptionalPlatformSDK;
using Quillmoor::Scripts::Settings::SDKNames;
using Quillmoor::Scripts::Settings::SettingsData;

enum class Platform { iOS, Android, Standalone };

/// Build settings with no settings file behind them, whose data each case sets.
struct MyBuildSettingsTest : ::testing::Test {
    void SetUp() override { platform::SetAssetsDir(assets.Path()); }
    void TearDown() override { platform::SetAssetsDir({}); }
    // Lets a table row name its platform as a value; the switch picks the matching method.
    std::string Generate(Platform p, const std::string& value) const {
        switch (p) {
            case Platform::iOS:
                return settings.GenerateDefine_iOS(value);
            case Platform::Android:
                return settings.GenerateDefine_Android(value);
            case Platform::Standalone:
                return settings.GenerateDefine_Standalone(value);
        }
        // Reached only by a value outside the enum, but needed so that each path returns
        // something.
        return {};
    }

    testsupport::TempDir assets{"candy-defines"};
    platform::CaptureLog log;
    platform::World world;
    // Declared after world because its initialiser uses it; members are built in the order they
    // are declared.
    MyBuildSettings& settings = *world.CreateObject("Settings").AddComponent<MyBuildSettings>();
};

TEST_F(MyBuildSettingsTest, GenerateDefineReplacesTheOldFlagsOfAList) {
    struct Case {
        const char* name;
        Platform platform;
        std::function<void(SettingsData&)> set;
        std::string value, expected;
    };
    // The expected texts show the steps. "A;FLAG_FA;FLAG_GA;B" loses its flags and becomes
    // "A;;;B", then "A;B", gets a closing separator and finally "FLAG_HOMA;". "FLAG_APPLOVIN;X"
    // keeps the separator after the removed flag, hence ";X;FLAG_RATE_US;". An empty list gets no
    // separator in front. Phones take only service flags from their own block, and the desktop
    // takes only feature flags.
    const Case cases[] = {
        {"separator added, flags in table order", Platform::Android,
         [](SettingsData& d) { d.Android.SevrelPlay = d.Android.Firebase = true; }, "MY_DEFINE",
         "MY_DEFINE;FLAG_FIREBASE;FLAG_SEVREL;"},
        {"old flags cleaned out", Platform::iOS, [](SettingsData& d) { d.IOS.Homa = true; }, "A;FLAG_FA;FLAG_GA;B",
         "A;B;FLAG_HOMA;"},
        {"an empty list gives the generated part", Platform::Android, [](SettingsData& d) { d.Android.Tenjin = true; },
         "", "FLAG_TENJIN;"},
        {"a removed flag leaves its separator in front", Platform::Standalone, [](SettingsData& d) { d.RateUs = true; },
         "FLAG_APPLOVIN;X", ";X;FLAG_RATE_US;"},
        {"a list ending in a separator gets no second one", Platform::iOS, [](SettingsData& d) { d.IOS.Voodoo = true; },
         "KEEP;", "KEEP;FLAG_VOODOO;"},
        {"nothing switched on", Platform::Android, [](SettingsData&) {}, "A;FLAG_FIREBASE;", "A;"},
        {"each platform reads its own services", Platform::iOS, [](SettingsData& d) { d.Android.Palvero = true; }, "X",
         "X;"},
        {"no feature flags on phones", Platform::Android,
         [](SettingsData& d) { d.RemoteConfig = d.DevPanel = d.Policies = d.RateUs = true; }, "X", "X;"},
        {"no service flags on the desktop", Platform::Standalone,
         [](SettingsData& d) { d.IOS.Firebase = d.Android.Firebase = true; }, "X;FLAG_POLICIES", "X;"},
        {"features in their order", Platform::Standalone,
         [](SettingsData& d) { d.RateUs = d.Policies = d.DevPanel = d.RemoteConfig = true; }, "",
         "FLAG_REMOTE_CONFIG;FLAG_DEV_PANEL;FLAG_POLICIES;FLAG_RATE_US;"},
        {"a flag inside a longer name goes too", Platform::iOS, [](SettingsData&) {}, "MY;FLAG_FACEBOOK;Z",
         "MY;CEBOOK;Z;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so switches set by one row do not reach the next.
        SettingsData data;
        c.set(data);
        settings.SetData(data);
        EXPECT_EQ(Generate(c.platform, c.value), c.expected);
    }
}

TEST_F(MyBuildSettingsTest, EveryServiceHasItsFlagInTableOrder) {
    SettingsData data;
    // Goes through pointers to the 18 switches of both phone blocks. A new service needs an entry
    // here and its flag in the text below, at the same place in the order.
    for (OptionalPlatformSDK* sdk : {&data.IOS, &data.Android})
        for (bool* b :
             {&sdk->Faceboook, &sdk->GameAnalytics, &sdk->AppsFlyer, &sdk->Flurry, &sdk->Tenjin, &sdk->IronSource,
              &sdk->YandexMetrica, &sdk->AppLovin, &sdk->SuperSonic, &sdk->Appodeal, &sdk->Voodoo, &sdk->Homa,
              &sdk->Firebase, &sdk->Ysocorp, &sdk->Hoopsly, &sdk->Amplitude, &sdk->Palvero, &sdk->SevrelPlay})
            *b = true;
    settings.SetData(data);
    // The lower-case l in FLAG_FlURRY belongs to the expected text. Flags are matched by exact
    // case, as the "flag_homa" row further down shows.
    const std::string all =
        "FLAG_FA;FLAG_GA;FLAG_AF;FLAG_FlURRY;FLAG_TENJIN;FLAG_IRONSOURCE;FLAG_YANDEX_METRICA;FLAG_APPLOVIN;"
        "FLAG_SUPERSONIC;FLAG_APPODEAL;FLAG_VOODOO;FLAG_HOMA;FLAG_FIREBASE;FLAG_YSOCORP;FLAG_HOOPSLY;FLAG_AMPLITUDE;"
        "FLAG_PALVERO;FLAG_SEVREL;";
    EXPECT_EQ(settings.GenerateDefines_iOS(), all);
    EXPECT_EQ(settings.GenerateDefines_Android(), all);
    // Only services are switched on here, and the desktop list ignores them.
    EXPECT_EQ(settings.GenerateDefines_Standalone(), "");
    // A list of everything generated before is cleaned to nothing, whatever the platform.
    EXPECT_EQ(MyBuildSettings::ClearOldDefines(all + "FLAG_REMOTE_CONFIG;FLAG_DEV_PANEL;FLAG_POLICIES;FLAG_RATE_US;"),
              ";");
    // Feeding the output back in is not neutral. Taking out the 18 flags leaves 18 separators,
    // which shrink to one; that one already ends the list, so the new flags follow it directly.
    EXPECT_EQ(settings.GenerateDefine_Android(all), ";" + all);

    EXPECT_EQ(SDKNames::Facebook, "Facebook");
    EXPECT_EQ(SDKNames::Sevrel, "Sevrel");
    EXPECT_EQ(SDKNames::YandexMetrica, "YandexMetrica");
}

TEST_F(MyBuildSettingsTest, CleanUpSteps) {
    struct Case {
        std::string value, key, removed;
    };
    // RemoveKey cuts out the key text alone and leaves the separators around it, and it repeats
    // until the key is gone. In "FLAG_FLAG_FAFA" the first cut joins "FLAG_" and "FA" into a new
    // FLAG_FA, which has to go as well. An empty key changes nothing.
    const Case keys[] = {
        {"FLAG_HOMA;FLAG_HOMA;X", "FLAG_HOMA", ";;X"},
        {"xFLAG_HOMAy", "FLAG_HOMA", "xy"},
        {"FLAG_FLAG_FAFA", "FLAG_FA", ""},  // a removal that joins another occurrence
        {"flag_homa", "FLAG_HOMA", "flag_homa"},
        {"A;B", "", "A;B"},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(c.value + " - " + c.key);
        EXPECT_EQ(MyBuildSettings::RemoveKey(c.value, c.key), c.removed);
    }
    // A run of separators becomes a single one, also at the ends: ";;a;;;b;;" gives ";a;b;". A
    // leading or trailing separator is kept, and none is added where there was none.
    const std::pair<std::string, std::string> garbage[] = {
        {";;a;;;b;;", ";a;b;"}, {";a;", ";a;"}, {"a;b", "a;b"}, {";;;;", ";"}, {"", ""}};
    for (const auto& [value, cleaned] : garbage) {
        SCOPED_TRACE(value);
        EXPECT_EQ(MyBuildSettings::RemoveGarbage(value), cleaned);
    }
}

}  // namespace my_build_settings_test
