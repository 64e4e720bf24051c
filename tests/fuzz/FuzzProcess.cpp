/*
 * Gives each input a clean process and a place for its files. FreshProcess resets the static state
 * on entry and again on exit, and between the two its own store and device are the current ones.
 * The scratch folder is apart from this: it is made once and shared by all inputs of the process.
 */
#include "tests/fuzz/FuzzProcess.h"

#include "economy/MoneyHandler.h"
#include "flow/base/LaunchOptions.h"
#include "platform/content/Assets.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Haptics.h"
#include "platform/device/PublisherSdk.h"
#include "platform/render/Screen.h"
#include "services/ads/MyAdsManager.h"
#include "services/analytics/LevelLengthTimer.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "services/settings/MyBuildSettings.h"

#include <fmt/format.h>

#include <stdlib.h>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace candyfuzz {
namespace {

// Static state that an input can change has to be reset here too, or it carries over into the next
// input.
void ResetProcessState() {
    platform::Assets::ResetCaches();
    platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
    platform::SetAssetsDir({});
    platform::Random::Seed(0);
    platform::Time::Reset();
    platform::Screen::SetSize(1080, 1920);
    platform::PublisherSdk::ResetState();
    LaunchOptions::SetDevPanel(false);
    LaunchOptions::SetSceneLevels(false);
    Quillmoor::Scripts::Settings::MyBuildSettings::ResetState();
    Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager::ResetState();
    Quillmoor::Scripts::MyAds::MyAdsManager::ResetState();
    Quillmoor::Scripts::MyAnalytics::LevelLengthTimer::ResetState();
    MoneyHandler::ResetState();
}

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "candy-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
        dir = pattern;
    }
    ~Scratch() {
        // The error code form reports a failure without throwing, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

FreshProcess::FreshProcess() {
    ResetProcessState();
    platform::Prefs::SetCurrent(&prefs);
    platform::Device::SetCurrent(&device);
    platform::Haptics::SetCurrent(nullptr);
}

// The members are destroyed after this body, so the current pointers are cleared here, before they
// would dangle.
FreshProcess::~FreshProcess() {
    ResetProcessState();
    platform::Device::SetCurrent(nullptr);
    platform::Prefs::SetCurrent(nullptr);
}

const std::filesystem::path& ScratchDir() {
    static const Scratch scratch;
    return scratch.dir;
}

std::filesystem::path WriteScratchFile(const std::filesystem::path& relative, std::string_view text) {
    const auto file = ScratchDir() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot write " + file.string());
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose comes first so the file is closed even after a short write; it also flushes, so it
    // can be the call that fails.
    if (std::fclose(out) != 0 || !written) throw std::runtime_error("cannot write " + file.string());
    return file;
}

void Expect(bool ok, std::string_view what) {
    if (!ok) throw std::logic_error(std::string(what));
}

}  // namespace candyfuzz
