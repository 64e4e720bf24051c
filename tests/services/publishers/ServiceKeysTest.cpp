/*
 * Checks how the AppLovin and Tenjin keys get from Resources/services.json to the two adapters.
 * The fixture points the assets folder at a temporary one, writes a file there, creates both
 * adapters in a short-lived world and reads the keys they picked up. A key of the wrong form must
 * arrive as an empty string, with a warning that names the file and the setting but does not show
 * the key. The last test leaves the temporary folder aside and reads the shipped resource.
 */
#include "services/publishers/ServiceKeys.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/DeviceFiles.h"
#include "services/publishers/MyApplovin.h"
#include "services/publishers/MyTenjin.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace service_keys_test {

using platform::CaptureLog;
using platform::LogLevel;
using Quillmoor::Scripts::Publishers::MyApplovin;
using Quillmoor::Scripts::Publishers::MyTenjin;
using Quillmoor::Scripts::Publishers::ServiceKeys;

// 40 + 2 + 30 + 14 = 86 characters, covering lower case, upper case, digits, '-' and '_'.
const std::string kAppLovinKey = std::string(40, 'a') + "-_" + std::string(30, 'Z') + std::string(14, '7');
// 26 capitals and 6 digits make 32 characters.
const std::string kTenjinKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

struct ServiceKeysTest : ::testing::Test {
    void SetUp() override { platform::SetAssetsDir(assets.Path()); }
    // An empty path brings back the default folder. TearDown runs before the members are
    // destroyed, so the setting is undone while the temporary folder still exists.
    void TearDown() override { platform::SetAssetsDir({}); }
    void WriteFile(const std::string& text) { assets.Write("Resources/services.json", text); }
    /// The keys as the two adapters read them on creation.
    std::pair<std::string, std::string> ReadByAdapters() {
        platform::World world;
        auto& object = world.CreateObject("Services");
        // Braces evaluate left to right, so MyApplovin is created first and its warning is logged
        // first; MalformedFileWarningNamesEachSetting relies on that order. The pair owns its
        // strings, so they outlive the local world.
        return {object.AddComponent<MyApplovin>()->appLovinSdkKey, object.AddComponent<MyTenjin>()->publisherKey};
    }

    testsupport::TempDir assets{"candy-keys"};
    CaptureLog log;
};

TEST_F(ServiceKeysTest, KeyFormsAreChecked) {
    ASSERT_EQ(kAppLovinKey.size(), 86u);
    EXPECT_TRUE(ServiceKeys::IsAppLovinSdkKey(kAppLovinKey));
    EXPECT_FALSE(ServiceKeys::IsAppLovinSdkKey(kAppLovinKey.substr(1))) << "85 characters";
    EXPECT_FALSE(ServiceKeys::IsAppLovinSdkKey(kAppLovinKey + "a")) << "87 characters";
    // Swapping the first character keeps the length at 86, so only the character itself can be the
    // cause of the refusal.
    EXPECT_FALSE(ServiceKeys::IsAppLovinSdkKey("!" + kAppLovinKey.substr(1)));
    EXPECT_TRUE(ServiceKeys::IsTenjinPublisherKey(kTenjinKey));
    EXPECT_FALSE(ServiceKeys::IsTenjinPublisherKey("abcdefghijklmnopqrstuvwxyz012345")) << "lower case";
    EXPECT_FALSE(ServiceKeys::IsTenjinPublisherKey(kTenjinKey.substr(0, 31)));
    // Still 32 characters. The '-' that is accepted in an AppLovin key is refused here.
    EXPECT_FALSE(ServiceKeys::IsTenjinPublisherKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234-"));
}

TEST_F(ServiceKeysTest, FileContentGivesTheKeysOrEmptyOnesWithWarningsThatHideTheText) {
    struct Case {
        const char* label;
        std::optional<std::string> file;  // absent: no file
        std::string appLovin, tenjin;
        int warnings;  // over both adapters
        // Text that must occur in each warning of the row. It is null only where no warning is
        // expected, since the loop over the log lines then never reads it.
        const char* warnsAbout;
    };
    // A missing file, a missing setting and an empty setting all give an empty key silently. A
    // value of the wrong form or type costs one warning for its own setting. A file that cannot be
    // read as an object costs two, one from each adapter, so those rows look for the file name,
    // which both lines share.
    const Case cases[] = {
        {"valid", R"({"AppLovinSdkKey": ")" + kAppLovinKey + R"(", "TenjinPublisherKey": ")" + kTenjinKey + R"("})",
         kAppLovinKey, kTenjinKey, 0, nullptr},
        {"no file", std::nullopt, "", "", 0, nullptr},
        {"shipped file, both empty", R"({"AppLovinSdkKey": "", "TenjinPublisherKey": ""})", "", "", 0, nullptr},
        {"a setting left out", R"({"TenjinPublisherKey": ")" + kTenjinKey + R"("})", "", kTenjinKey, 0, nullptr},
        {"AppLovin key too short",
         R"({"AppLovinSdkKey": ")" + kAppLovinKey.substr(1) + R"(", "TenjinPublisherKey": ")" + kTenjinKey + R"("})",
         "", kTenjinKey, 1, "AppLovinSdkKey"},
        {"Tenjin key in lower case",
         R"({"AppLovinSdkKey": ")" + kAppLovinKey + R"(", "TenjinPublisherKey": "abcdefghijklmnopqrstuvwxyz012345"})",
         kAppLovinKey, "", 1, "TenjinPublisherKey"},
        {"a number instead of text", R"({"AppLovinSdkKey": 12, "TenjinPublisherKey": ""})", "", "", 1,
         "AppLovinSdkKey"},
        {"malformed file", R"({"AppLovinSdkKey": ")" + kAppLovinKey + R"(", "TenjinPublisherKey": ")" + kTenjinKey, "",
         "", 2, "services.json"},
        {"not an object", "[\"" + kTenjinKey + "\"]", "", "", 2, "services.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one folder, so the file of the row before has to go or the "no file" row
        // would still find it. Removing a file that is not there is no error.
        std::filesystem::remove(assets / "Resources/services.json");
        if (c.file) WriteFile(*c.file);
        // Drops the lines of earlier rows so that the count below belongs to this row alone.
        log.Clear();
        const auto [appLovin, tenjin] = ReadByAdapters();
        EXPECT_EQ(appLovin, c.appLovin);
        EXPECT_EQ(tenjin, c.tenjin);
        ASSERT_EQ(static_cast<int>(log.Lines().size()), c.warnings);
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.level, LogLevel::Warning);
            EXPECT_NE(line.message.find("services.json"), std::string::npos) << "names the file: " << line.message;
            EXPECT_NE(line.message.find(c.warnsAbout), std::string::npos) << line.message;
            // Neither the key nor a part of it is ever logged.
            EXPECT_EQ(line.message.find(kAppLovinKey.substr(0, 20)), std::string::npos) << line.message;
            EXPECT_EQ(line.message.find(kTenjinKey.substr(0, 12)), std::string::npos) << line.message;
            // The lower-case key is a text of its own, which the search for the start of
            // kTenjinKey would not find.
            EXPECT_EQ(line.message.find("abcdefghij"), std::string::npos) << line.message;
        }
    }
}

TEST_F(ServiceKeysTest, MalformedFileWarningNamesEachSetting) {
    // The text stops after the colon, so neither setting can be read, although only one of them is
    // mentioned.
    WriteFile("{\"AppLovinSdkKey\": ");
    const auto keys = ReadByAdapters();
    EXPECT_EQ(keys.first, "");
    EXPECT_EQ(keys.second, "");
    // Both lines are indexed below, so the count has to be certain first.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Lines()[0].message.find("AppLovinSdkKey") != std::string::npos) << log.Lines()[0].message;
    EXPECT_TRUE(log.Lines()[1].message.find("TenjinPublisherKey") != std::string::npos) << log.Lines()[1].message;
}

TEST_F(ServiceKeysTest, TheShippedResourceHoldsBothSettingsEmpty) {
    // Undoes the folder chosen by SetUp, so the lookups reach the resource that ships with the
    // game.
    platform::SetAssetsDir({});
    EXPECT_EQ(ServiceKeys::AppLovinSdkKey(), "");
    EXPECT_EQ(ServiceKeys::TenjinPublisherKey(), "");
    EXPECT_TRUE(log.Lines().empty());
    // A missing file would also give two empty keys and no warning, so the text itself is loaded
    // to prove that the file exists and names both settings.
    const auto text = platform::LoadTextResource("services");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\"AppLovinSdkKey\""), std::string::npos);
    EXPECT_NE(text->find("\"TenjinPublisherKey\""), std::string::npos);
}

}  // namespace service_keys_test
