/*
 * Tests the device layer: escaping and opening addresses, device settings, the data and assets
 * folders, whole-file writes and JSON text. Most tests walk a table of cases, and CaptureLog holds
 * the log lines so that warnings and silence can both be checked. RecordingDevice notes addresses
 * without opening them, while RealDevice is given either a script in a temporary folder or an
 * opener that does not exist. The current device, the application identifier and the two folders
 * are process-wide settings, so a test that changes one puts it back before it ends.
 */
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/DeviceJson.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "tests/support/TempDir.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace device_test {

namespace fs = std::filesystem;
using platform::CaptureLog;
using platform::Device;
using platform::LogLevel;
using platform::RealDevice;
using platform::RecordingDevice;

// Fixes the name prefix for the folders of these tests. It has the same name as its base, which is
// why the base is written with its namespace.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("candy-device") {}
};

// A file that is missing or cannot be opened gives an empty string, so only a comparison with
// non-empty text also proves that the file exists.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the text can be read
// back on the next line. Failures are not reported here.
void WriteFile(const fs::path& file, std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

/// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
public:
    // The name is kept as a pointer and has to outlive the object; string literals do. A null
    // value removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied into a string, because the memory returned by getenv may change with the setenv
        // call below.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    // Without a value when the variable was unset, which is not the same as set to an empty
    // string; the destructor restores either state.
    std::optional<std::string> _old;
};

// Addresses --------------------------------------------------------------------------------------

TEST(Device, EscapeURLFormEncodesBytesInLowerCaseHex) {
    struct Case {
        std::string_view text, escaped;
    };
    // Letters, digits and the marks - _ . * pass unchanged. A space becomes a plus, so a real plus
    // has to become %2b. The last case gives its length explicitly, because a view made from the
    // bare literal would stop at the zero byte.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.*", "AZaz09-_.*"},
        {"a b", "a+b"},
        {"a+b", "a%2bb"},
        {"~/?&=#%:@!'()", "%7e%2f%3f%26%3d%23%25%3a%40%21%27%28%29"},
        {"\xe2\x82\xac", "%e2%82%ac"},  // the euro sign, byte by byte
        {std::string_view("\n\x00\x7f", 3), "%0a%00%7f"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::EscapeURL(c.text), c.escaped) << c.text;
}

TEST(Device, OpenURLTakesOnlyWebStoreAndMailAddresses) {
    struct Case {
        std::string_view url;
        std::string_view refusal;  // empty when the address is opened
    };
    // Schemes are compared as a whole and without regard to case: "httpx" is refused although it
    // begins with "http", and "JavaScript" is reported in lower case. A colon is not enough for a
    // scheme: nothing stands before it in ":http", and "-x http" is not a valid name.
    const Case cases[] = {
        {"http://example.com", ""},
        {"HTTPS://example.com/a b", ""},
        {"market://details?id=com.quillmoor.candyfactory", ""},
        {"mailto:dev@example.com?subject=Hi", ""},
        {"file:///etc/passwd", "OpenURL refused an address with the scheme \"file\""},
        {"javascript:alert(1)", "OpenURL refused an address with the scheme \"javascript\""},
        {"JavaScript:alert(1)", "OpenURL refused an address with the scheme \"javascript\""},
        {"ftp://example.com", "OpenURL refused an address with the scheme \"ftp\""},
        {"httpx://example.com", "OpenURL refused an address with the scheme \"httpx\""},
        {"example.com", "OpenURL refused an address without a scheme"},
        {"", "OpenURL refused an address without a scheme"},
        {":http", "OpenURL refused an address without a scheme"},
        {"-x http://example.com", "OpenURL refused an address without a scheme"},
    };
    RecordingDevice recording;
    // If a refused address did get through, the failed start of this opener would log a different
    // warning and the comparison of messages would fail.
    RealDevice real("candy-no-such-opener");  // never reached by a refused address
    for (const auto& c : cases) {
        CaptureLog log;
        // The device is shared by all cases, so the addresses of the previous pass have to go
        // first. The log capture is made anew in each pass.
        recording.ClearOpenedURLs();
        const bool opened = recording.OpenURL(c.url);
        EXPECT_EQ(Device::IsOpenableURL(c.url), c.refusal.empty()) << c.url;
        if (c.refusal.empty()) {
            EXPECT_TRUE(opened) << c.url;
            // The address is passed on as given, with its capitals and its space unescaped.
            EXPECT_EQ(recording.OpenedURLs(), std::vector<std::string>{std::string(c.url)});
            EXPECT_TRUE(log.Lines().empty()) << c.url;
        } else {
            EXPECT_FALSE(opened) << c.url;
            EXPECT_TRUE(recording.OpenedURLs().empty()) << c.url;
            EXPECT_FALSE(real.OpenURL(c.url)) << c.url;
            // One line from each device: both refuse the address, and in the same words.
            ASSERT_EQ(log.Lines().size(), 2u) << c.url;
            for (const auto& line : log.Lines()) {
                EXPECT_EQ(line.level, LogLevel::Warning);
                EXPECT_EQ(line.message, c.refusal);
            }
        }
    }
}

TEST(Device, RealOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    const fs::path opener = dir / "opener";
    // The script builds this name from its own path by adding ".out", so the two have to match.
    const fs::path out = dir / "opener.out";
    // Writes its argument count and arguments; renames at the end, so a complete file appears.
    WriteFile(opener, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
    ::chmod(opener.c_str(), 0755);

    // A shell would split this at the space and act on the quotes, the semicolon, the dollar sign
    // and the backticks. Arriving unchanged shows that none of them was interpreted.
    const std::string url = "https://example.com/a b?q=\"x\";$(touch injected)&r='y'`id`";
    RealDevice device(opener.string());
    CaptureLog log;
    ASSERT_TRUE(device.OpenURL(url));
    // The opener is not waited for: poll for its output.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script's printf repeats its format for each argument, so the count 1 is followed by the
    // address. If the wait of at most 1000 times 10 ms, or 10 s, runs out, ReadFile gives an empty
    // string and this fails.
    EXPECT_EQ(ReadFile(out), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Device, RealOpenerThatCannotStartIsReported) {
    TempDir dir;
    // The temporary folder is new and empty, so there is certainly no such program.
    RealDevice device((dir / "missing-opener").string());
    CaptureLog log;
    // The failed start is known by the time the call returns, unlike the later fate of an opener
    // that did start.
    EXPECT_FALSE(device.OpenURL("https://example.com"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("missing-opener")) << log.Lines()[0].message;
}

TEST(Device, CurrentIsTheRealDeviceUntilReplaced) {
    EXPECT_NE(dynamic_cast<RealDevice*>(&Device::Current()), nullptr);
    RecordingDevice recording;
    Device::SetCurrent(&recording);
    EXPECT_EQ(&Device::Current(), &recording);
    // Null brings the real device back. This has to happen before the recording device goes out of
    // scope, since Current would otherwise refer to a destroyed object.
    Device::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<RealDevice*>(&Device::Current()), nullptr);
}

TEST(Device, SettingsAreKeptAndRecordingAnswersAreSettable) {
    RecordingDevice device;
    // Before anything is set, the frame rate is -1 and the sleep timeout follows the system.
    EXPECT_EQ(device.TargetFrameRate(), -1);
    EXPECT_EQ(device.SleepTimeout(), platform::SleepTimeout::SystemSetting);
    device.SetTargetFrameRate(60);
    device.SetSleepTimeout(platform::SleepTimeout::NeverSleep);
    EXPECT_EQ(device.TargetFrameRate(), 60);
    EXPECT_EQ(device.SleepTimeout(), platform::SleepTimeout::NeverSleep);

    device.SetDeviceModel("Pixel 7");
    device.SetInternetReachability(platform::NetworkReachability::NotReachable);
    EXPECT_EQ(device.DeviceModel(), "Pixel 7");
    EXPECT_EQ(device.InternetReachability(), platform::NetworkReachability::NotReachable);

    // A desktop has no carrier network, and a model name has no stray whitespace.
    RealDevice real;
    EXPECT_NE(real.InternetReachability(), platform::NetworkReachability::ViaCarrier);
    const std::string model = real.DeviceModel();
    // Stops the test on an empty name, because front and back are undefined on an empty string.
    ASSERT_FALSE(model.empty());
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(model.front())));
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(model.back())));
}

TEST(Device, ApplicationIdentifierIsSettable) {
    const std::string original = platform::ApplicationIdentifier();
    EXPECT_FALSE(original.empty());
    platform::SetApplicationIdentifier("com.example.other");
    EXPECT_EQ(platform::ApplicationIdentifier(), "com.example.other");
    // The checks above do not end the test when they fail, so the identifier is restored in that
    // case too.
    platform::SetApplicationIdentifier(original);
}

// Folders and files ------------------------------------------------------------------------------

TEST(DeviceFiles, DefaultDataDirFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
    // .local/share in the home folder, and the application's folder name is added in either case.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/candy-factory"},
        {nullptr, "/home/ann", "/home/ann/.local/share/candy-factory"},
        {"", "/home/ann", "/home/ann/.local/share/candy-factory"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/candy-factory"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        // With no folder chosen, DataDir follows the environment at the time of the call; an
        // answer kept from an earlier case would fail here.
        EXPECT_EQ(platform::DataDir(), c.expected);
    }
    {
        // Without HOME the user database still names a home folder.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // The home folder depends on the user running the test, so only the form of the path and
        // its last part are checked.
        const fs::path dir = platform::DefaultDataDir();
        EXPECT_TRUE(dir.is_absolute()) << dir;
        EXPECT_EQ(dir.filename(), "candy-factory");
    }
    platform::SetDataDir("/chosen/by/flag");
    EXPECT_EQ(platform::DataDir(), "/chosen/by/flag");
    // An empty path withdraws the choice, so that the environment decides again.
    platform::SetDataDir({});
    EXPECT_EQ(platform::DataDir(), platform::DefaultDataDir());
}

TEST(DeviceFiles, TextResourcesComeFromTheAssetsResourcesFolder) {
    // Has to come before SetAssetsDir, while the built-in default is still in force.
    EXPECT_EQ(platform::AssetsDir(), fs::path(CANDY_DEFAULT_ASSETS_DIR));
    TempDir assets;
    fs::create_directories(assets / "Resources/Sub");
    WriteFile(assets / "Resources/Quillmoor.json", "{\"a\":1}");
    WriteFile(assets / "Resources/Sub/Inner.json", "");
    // Lies next to the Resources folder, so two of the names below would reach it if climbing out
    // were allowed.
    WriteFile(assets / "Outside.json", "secret");
    platform::SetAssetsDir(assets.Path());

    CaptureLog log;
    // Names are given without the extension; the loader adds ".json".
    EXPECT_EQ(platform::LoadTextResource("Quillmoor"), "{\"a\":1}");
    // An empty file is a result, namely an empty string, while a missing one gives nullopt.
    // Neither is logged.
    EXPECT_EQ(platform::LoadTextResource("Sub/Inner"), "");
    EXPECT_EQ(platform::LoadTextResource("Missing"), std::nullopt);
    EXPECT_TRUE(log.Lines().empty());

    // An empty name, a climb out of the folder, the same climb by way of a subfolder, and an
    // absolute path. The warning tells a refusal from a resource that is merely missing.
    for (const char* name : {"", "../Outside", "Sub/../../Outside", "/etc/hostname"}) {
        log.Clear();
        EXPECT_EQ(platform::LoadTextResource(name), std::nullopt) << name;
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_EQ(log.Lines()[0].message, fmt::format("LoadTextResource refused the resource name \"{}\"", name));
    }
    // Back to the default before the temporary folder is deleted.
    platform::SetAssetsDir({});
    EXPECT_EQ(platform::AssetsDir(), fs::path(CANDY_DEFAULT_ASSETS_DIR));
}

TEST(DeviceFiles, WriteTextFileReplacesWholeFilesAndLeavesNoTemporary) {
    TempDir dir;
    const fs::path file = dir / "Quillmoor.json";
    // The longer text goes first, so that writing the shorter one over it without truncating would
    // leave a visible tail.
    ASSERT_TRUE(platform::WriteTextFile(file, "first, longer text"));
    EXPECT_EQ(ReadFile(file), "first, longer text");
    ASSERT_TRUE(platform::WriteTextFile(file, "second"));
    EXPECT_EQ(ReadFile(file), "second");
    // The only entry is the file itself, so nothing temporary was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    struct Case {
        fs::path path;
        const char* why;
    };
    // The folder has content, so it cannot simply be replaced by a file of the same name.
    fs::create_directories(dir / "taken/inside");
    const Case failures[] = {
        {dir / "no-such-folder/file.json", "the folder is missing"},
        {dir / "taken", "a folder holds the name"},
    };
    for (const auto& c : failures) {
        CaptureLog log;
        EXPECT_FALSE(platform::WriteTextFile(c.path, "text")) << c.why;
        ASSERT_EQ(log.Lines().size(), 1u) << c.why;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains(c.path.string())) << log.Lines()[0].message;
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken/inside"));
    EXPECT_EQ(ReadFile(file), "second");
    // The two entries are the file and the folder "taken"; the failed writes added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// JSON -------------------------------------------------------------------------------------------

struct PlatformSwitches {
    bool ads = false;
    bool analytics = false;
};
// The names listed here become the JSON keys.
CANDY_JSON_FIELDS(PlatformSwitches, ads, analytics)

struct Options {
    bool zeta = true;  // declared first: written first
    int alpha = 5;
    std::string name = "factory";
    std::vector<int> levels{1, 2};
    PlatformSwitches android;
};
CANDY_JSON_FIELDS(Options, zeta, alpha, name, levels, android)

TEST(DeviceJson, WritesCompactlyInDeclarationOrderAndReadsBack) {
    // Alphabetical order would put "alpha" and "android" ahead of "zeta", so the expected text
    // tells the two orders apart.
    Options options;
    options.android.analytics = true;
    EXPECT_EQ(platform::ToJsonText(options),
              R"({"zeta":true,"alpha":5,"name":"factory","levels":[1,2],"android":{"ads":false,"analytics":true}})");

    Options read;
    read.name = "kept";
    std::string error;
    // The unknown key is passed over without an error. The nested object is merged field by field:
    // "ads" is replaced and "analytics" keeps its value.
    ASSERT_TRUE(platform::FromJsonText(R"({"alpha":9,"android":{"ads":true},"unknown":[1]})", read, "t.json", error))
        << error;
    EXPECT_EQ(read.alpha, 9);
    EXPECT_TRUE(read.android.ads);
    // Absent keys keep what the object held.
    EXPECT_TRUE(read.zeta);
    EXPECT_EQ(read.name, "kept");
    EXPECT_EQ(read.levels, (std::vector<int>{1, 2}));
    EXPECT_FALSE(read.android.analytics);

    Options again;
    ASSERT_TRUE(platform::FromJsonText(platform::ToJsonText(options, 2), again, "t.json", error)) << error;
    // Options has no comparison operator, so the two objects are compared through their compact
    // text. The argument 2 above produces indented text, which has to read back to the same
    // values.
    EXPECT_EQ(platform::ToJsonText(again), platform::ToJsonText(options));
}

TEST(DeviceJson, BadTextNamesTheSourceAndWhatWasWrong) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> mentions;
    };
    // The first text is 12 characters long, so its error is at column 13, just past the end. A
    // wrong type is located by its keys joined with dots, as in "android.analytics"; a fault in
    // the outermost value has no location, and one inside an array names only the array.
    const Case cases[] = {
        {R"({"alpha": 1,)", {"Quillmoor.json: ", "parse error", "line 1, column 13"}},
        {"", {"Quillmoor.json: ", "parse error"}},
        {R"({"alpha":"five"})", {"Quillmoor.json: at \"alpha\": ", "number", "string"}},
        {R"({"android":{"analytics":1}})", {"Quillmoor.json: at \"android.analytics\": ", "boolean"}},
        {R"({"android":[]})", {"Quillmoor.json: at \"android\": expected an object, found array"}},
        {R"([1,2])", {"Quillmoor.json: expected an object, found array"}},
        {R"({"levels":[1,"x"]})", {"Quillmoor.json: at \"levels\": "}},
    };
    for (const auto& c : cases) {
        Options options;
        // Differs from the default 5 and from the 1 that the first text holds before its error, so
        // a partial read or a reset would both show.
        options.alpha = 42;
        std::string error;
        EXPECT_FALSE(platform::FromJsonText(c.text, options, "Quillmoor.json", error)) << c.text;
        for (auto part : c.mentions) EXPECT_NE(error.find(part), std::string::npos) << c.text << " → " << error;
        // The JSON library begins its own messages with this tag, which must not reach the reader.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
        EXPECT_EQ(options.alpha, 42) << "a failed read leaves the object as it was";
    }
}

}  // namespace device_test
