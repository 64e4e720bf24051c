#pragma once
// Test fixture: the game's services with the shipped settings file and the real popup templates;
// an in-memory store, recorded haptics and a recording device. Each test builds its scene from a
// services template in `world`; every line it logs must be plain information.

#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "tests/ui/InFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace testing_services {

class ServicesFixture : public ::testing::Test {
protected:
    /// `frame`: the seconds each Frames() tick and tap take.
    explicit ServicesFixture(float frame) : _frame(frame) {}

    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        platform::Haptics::SetCurrent(&haptics);
        platform::Device::SetCurrent(&device);
        previousRoot = platform::Assets::Root();
        platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
        platform::SetAssetsDir({});
    }
    void TearDown() override {
        world.reset();
        for (const auto& line : log.Lines()) EXPECT_EQ(line.level, platform::LogLevel::Info) << line.message;
        platform::SetAssetsDir({});
        platform::Assets::SetRoot(previousRoot);
        platform::Device::SetCurrent(nullptr);
        platform::Haptics::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }

    /// A fresh world holding one instance of the services template `text`.
    platform::SceneObject& CreateServices(std::string_view text) {
        world.reset();
        world.emplace();
        servicesTemplate = platform::Template::Parse(text, "services.json");
        services = &servicesTemplate->Instantiate();
        return *services;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(_frame);
    }
    /// A finger tap on the element's centre, routed in the next frame.
    void Tap(const platform::SceneObject& element) { testing_ui::Tap(*world, _frame, element); }

    platform::CaptureLog log;
    platform::Prefs prefs;
    platform::RecordingHaptics haptics;
    platform::RecordingDevice device;
    std::filesystem::path previousRoot;
    std::optional<platform::World> world;
    std::unique_ptr<platform::Template> servicesTemplate;
    platform::Ref<platform::SceneObject> services;

private:
    float _frame;
};

}  // namespace testing_services
