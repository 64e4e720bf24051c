#pragma once
// What the developer panel's tests stand on: a world with an in-memory store and recorded
// haptics, the panel switched on for the run, a level manager over the fixtures' three level
// templates or two level scenes, and an interface whose game window holds the panel's button.

#include "devpanel/DevPanelButton.h"
#include "devpanel/DevPanelWindow.h"
#include "devpanel/FpsCounter.h"
#include "flow/base/LaunchOptions.h"
#include "flow/levels/LevelManagerController.h"
#include "flow/levels/PrefabBasedLevelHolder.h"
#include "flow/levels/PrefabsContainer.h"
#include "flow/levels/ScenesContainer.h"
#include "platform/canvas/Dropdown.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/render/Screen.h"
#include "tests/ui/InFrame.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace testing_devpanel {

constexpr float kFrame = 1.0f / 60;

// Where the shipped window's parts are, made under the fixture's game window.
inline const std::string kPanel = "UI/GameWindow/DevPanelWindow";
inline const std::string kOptions = kPanel + "/Options";
inline const std::string kDropDown = kOptions + "/LoadLevelDevOption/DropDown";
inline const std::string kConfirm = kOptions + "/LoadLevelDevOption/ConfirmationButton";
inline const std::string kLevelList = kOptions + "/LevelDropDownList/LevelDropdownList";
inline const std::string kLoadButton = kOptions + "/LevelDropDownList/DevLoadLevelButton";
inline const std::string kFpsSwitch = kOptions + "/FpsCounterDevOption/SwitchButton";
inline const std::string kFpsText = kFpsSwitch + "/ToggleText";

inline const std::filesystem::path kFixtures = CANDY_TEST_FIXTURES;

struct DevPanelFixture : ::testing::Test {
    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        platform::Haptics::SetCurrent(&haptics);
        platform::Screen::SetSize(1080, 1920);
        previousRoot = platform::Assets::Root();
        platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
        LaunchOptions::SetDevPanel(true);
    }
    void TearDown() override {
        scenes = nullptr;
        platform::Assets::SetRoot(previousRoot);
        platform::Haptics::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }

    /// A controller with the template-based manager over `count` of the fixtures' level templates.
    LevelManagerController& PrefabLevels(int count = 3) {
        for (int i = 0; i < count; ++i)
            prefabs.levels.emplace_back((kFixtures / fmt::format("levels/templates/L{}.json", i)).string());
        world.CreateObject("Levels").AddComponent<PrefabBasedLevelHolder>();
        platform::SceneObject& o = world.CreateObjectForBuild("LevelManagerController", nullptr, nullptr);
        auto* controller = o.AddComponent<LevelManagerController>();
        o.AddComponent<PrefabBasedLevelManager>()->_prefabsContainer = &prefabs;
        world.EndBuild(o);
        controller->Initialize();
        return *controller;
    }

    /// A controller with the scene-based manager over the scenes SceneLevel0 and SceneLevel1 of
    /// tests/fixtures/devpanel (build indices 1 and 2); the shipped templates stay reachable.
    LevelManagerController& SceneLevels() {
        scenes = &platform::SceneManager::Open(world, kFixtures / "devpanel");
        platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
        for (const char* path : {"scenes/SceneLevel0.json", "scenes/SceneLevel1.json"})
            sceneList._allScenes.push_back(platform::SceneReference{path});
        platform::SceneObject& o = world.CreateObjectForBuild("LevelManagerController", nullptr, nullptr);
        auto* controller = o.AddComponent<LevelManagerController>();
        controller->_baseType = LevelManagerBaseType::Scenes;
        o.AddComponent<SceneBasedLevelManager>()->_scenesContainer = &sceneList;
        world.EndBuild(o);
        controller->Initialize();
        return *controller;
    }

    /// The shipped FPS counter.
    FpsCounter& Counter() {
        platform::SceneObject* o = platform::TemplateRef("templates/FpsCounter.json").Instantiate();
        return *o->GetComponent<FpsCounter>();
    }

    /// Screen-space "UI" whose "GameWindow" (a canvas of its own) holds the shipped panel button.
    platform::SceneObject& Interface() {
        ui = platform::Template::Parse(R"({"name": "UI", "components": [{"type": "Canvas"}],
            "children": [{"name": "GameWindow",
              "components": [{"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]}},
                             {"type": "Canvas"}],
              "children": [{"template": "templates/DevPanelButton.json"}]}]})",
                                       "ui.json");
        return ui->Instantiate();
    }

    DevPanelWindow* Window() const { return world.FindObjectOfType<DevPanelWindow>(true); }
    platform::SceneObject& Find(const std::string& path) const {
        platform::SceneObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    platform::Dropdown& List(const std::string& path) const { return *Find(path).GetComponent<platform::Dropdown>(); }

    void TapAt(glm::vec2 screen) { testing_ui::TapAt(world, kFrame, screen); }
    /// A finger tap on the centre of the element at `path`.
    void Tap(const std::string& path) { testing_ui::Tap(world, kFrame, Find(path)); }
    /// Opens the drop-down at `path` and taps its entry `index`.
    void Choose(const std::string& path, int index) {
        Tap(path);
        ASSERT_TRUE(List(path).IsExpanded()) << path;
        TapAt(List(path).OptionScreenRect(index).Center());
    }
    /// Opens the panel with its button and waits out the fade-in.
    void OpenPanel() {
        Tap("UI/GameWindow/DevPanelButton");
        Frames(20);
        ASSERT_TRUE(Window()->IsShown());
    }

    platform::Prefs prefs;
    platform::RecordingHaptics haptics;
    platform::World world;
    platform::SceneManager* scenes = nullptr;
    PrefabsContainer prefabs;
    ScenesContainer sceneList;
    std::unique_ptr<platform::Template> ui;
    std::filesystem::path previousRoot;
};

}  // namespace testing_devpanel
