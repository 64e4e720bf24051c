#include "ui/screens/SceneUI.h"

#include "economy/FlyMoneyView.h"
#include "economy/MoneyHandler.h"
#include "flow/base/Statistics.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Text.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "services/ads/MyAdsManager.h"
#include "tests/ui/ButtonFixture.h"
#include "ui/buttons/HideSettingsButton.h"
#include "ui/buttons/SettingButton.h"
#include "ui/buttons/VibroButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace scene_ui_test {

using Quillmoor::Scripts::MyAds::MyAdsManager;

// The game scene's interface, as shipped.
struct SceneUITest : ButtonFixture {
    void SetUp() override {
        ButtonFixture::SetUp();
        previousRoot = platform::Assets::Root();
        platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
        prefs.SetInt("DataValue MoneyDataKey", 35);
    }
    void TearDown() override {
        platform::Assets::SetRoot(previousRoot);
        ButtonFixture::TearDown();
    }
    platform::SceneObject& Instantiate() { return platform::Assets::Template("templates/SceneUI.json").Instantiate(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0f / 20);
    }
    static bool Drawn(const UI::CanvasBasedWindow& w) { return w.GetComponent<platform::Canvas>()->Enabled(); }
    static float Alpha(const UI::CanvasBasedWindow& w) { return w.GetComponent<platform::CanvasGroup>()->Alpha(); }

    platform::CaptureLog log;
    std::filesystem::path previousRoot;
};

TEST_F(SceneUITest, TheTemplateWiresTheWindowsAndTheirButtons) {
    auto& root = Instantiate();
    EXPECT_EQ(root.Name(), "UI");
    auto* ui = root.GetComponent<SceneUI>();
    ASSERT_NE(ui, nullptr);
    const auto* canvas = root.GetComponent<platform::Canvas>();
    EXPECT_EQ(canvas->RenderMode(), platform::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->ScaleMode(), platform::CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(canvas->ReferenceResolution(), glm::vec2(1080, 1920));

    ASSERT_NE(ui->GameWindow(), nullptr);
    ASSERT_NE(ui->VictoryWindow(), nullptr);
    ASSERT_NE(ui->LosingWindow(), nullptr);
    EXPECT_EQ(&ui->GameWindow()->GetObject(), root.Find("GameWindow"));
    EXPECT_EQ(&ui->VictoryWindow()->GetObject(), root.Find("VictoryWindow"));
    EXPECT_EQ(&ui->LosingWindow()->GetObject(), root.Find("LosingWindow"));
    EXPECT_EQ(ui->GameWindow()->_hideLevelTextInterval, 2.0f);

    // Scripted clicks name buttons by these paths.
    EXPECT_EQ(ui->GameWindow()->RestartButton(), root.Find("GameWindow/RestartButton")->GetComponent<MyButton>());
    EXPECT_EQ(ui->GameWindow()->SettingsButton(),
              root.Find("GameWindow/SettingsButton")->GetComponent<SettingButton>());
    EXPECT_EQ(ui->VictoryWindow()->ContinueButton(),
              root.Find("VictoryWindow/ContinueButton")->GetComponent<MyButton>());
    EXPECT_EQ(ui->LosingWindow()->RestartButton(), root.Find("LosingWindow/RestartButton")->GetComponent<MyButton>());
    EXPECT_EQ(ui->GameWindow()->_currentLevelText.Get(),
              root.Find("GameWindow/CurrentLevelText")->GetComponent<platform::Text>());
    EXPECT_EQ(ui->GameWindow()->_progressImage.Get(),
              root.Find("GameWindow/ProgressImage")->GetComponent<platform::Image>());
    EXPECT_EQ(ui->VictoryWindow()->_completedLevelNumberText.Get(),
              root.Find("VictoryWindow/CompletedLevelNumberText")->GetComponent<platform::Text>());

    auto* settings = root.Find("GameWindow/SettingsButton")->GetComponent<SettingButton>();
    const auto* menu = root.Find("GameWindow/SettingsButton/SettingsMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(settings->_childCanvas.Get(), menu->GetComponent<platform::CanvasGroup>());
    EXPECT_EQ(menu->GetComponent<platform::CanvasGroup>()->Alpha(), 0.0f);
    EXPECT_EQ(settings->_settingsButton.Get(), menu->Find("HideSettingsButton")->GetComponent<HideSettingsButton>());
    EXPECT_NE(menu->Find("VibroButton")->GetComponent<VibroButton>(), nullptr);

    for (const char* path : {"GameWindow/RestartButton", "GameWindow/SettingsButton", "VictoryWindow/ContinueButton",
                             "LosingWindow/RestartButton", "GameWindow/SettingsButton/SettingsMenu/VibroButton",
                             "GameWindow/SettingsButton/SettingsMenu/HideSettingsButton"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(root.Find(path)->GetComponent<platform::Button>(), nullptr);
    }

    const auto* money = root.Find("MoneyView")->GetComponent<FlyMoneyView>();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->viewMoneyText.Get(), root.Find("MoneyView/ViewMoneyText")->GetComponent<platform::Text>());
    EXPECT_EQ(money->coinEndFlyPoint.Get(), root.Find("MoneyView/CoinIcon"));
    EXPECT_EQ(money->spawnCoinParent.Get(), root.Find("MoneyView/SpawnCoinParent"));
    EXPECT_EQ(money->IdleCoinCount(), 15u);
    EXPECT_EQ(money->viewMoneyText->GetText(), "35");
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.message;
}

TEST_F(SceneUITest, EveryWindowIsHiddenBeforeTheFirstFrame) {
    auto& root = Instantiate();
    auto* ui = root.GetComponent<SceneUI>();
    ui->GameWindow()->Enable(true, 0, 0);  // shown before the start: the start hides it again
    std::vector<std::string> order;
    ui->GameWindow()->OnEnabled.Subscribe([&](bool v) { order.push_back(std::string("game ") + (v ? "on" : "off")); });
    ui->VictoryWindow()->OnEnabled.Subscribe(
        [&](bool v) { order.push_back(std::string("victory ") + (v ? "on" : "off")); });
    ui->LosingWindow()->OnEnabled.Subscribe(
        [&](bool v) { order.push_back(std::string("losing ") + (v ? "on" : "off")); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"game off", "victory off", "losing off"}));
    Frames(5);  // past the 0.2 s fade-out
    for (const UI::CanvasBasedWindow* w : {static_cast<UI::CanvasBasedWindow*>(ui->GameWindow()),
                                           static_cast<UI::CanvasBasedWindow*>(ui->VictoryWindow()),
                                           static_cast<UI::CanvasBasedWindow*>(ui->LosingWindow())}) {
        EXPECT_FALSE(w->IsShown());
        EXPECT_FALSE(Drawn(*w));
        EXPECT_EQ(Alpha(*w), 0.0f);
    }
}

TEST_F(SceneUITest, TheScreensShowAndHideWithTheirButtons) {
    auto& root = Instantiate();
    auto* ui = root.GetComponent<SceneUI>();
    Frames(1);
    Statistics::SetPlayerLevel(3);
    ui->GameWindow()->Enable(true);
    ui->LosingWindow()->Enable(true);
    Frames(20);
    EXPECT_EQ(Alpha(*ui->GameWindow()), 1.0f);
    EXPECT_TRUE(Drawn(*ui->GameWindow()));
    EXPECT_EQ(ui->GameWindow()->_currentLevelText->GetText(), "LEVEL 3");
    EXPECT_EQ(ui->GameWindow()->RestartButton()->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(ui->LosingWindow()->RestartButton()->GetTransform().LocalScale(), glm::vec3(1.0f));
    ui->LosingWindow()->Enable(false);
    ui->VictoryWindow()->Enable(true);
    Frames(20);
    EXPECT_EQ(ui->LosingWindow()->RestartButton()->GetTransform().LocalScale(), glm::vec3(0.0f));
    EXPECT_FALSE(Drawn(*ui->LosingWindow()));
    EXPECT_EQ(ui->VictoryWindow()->_completedLevelNumberText->GetText(), "LEVEL 2 COMPLETED");
    EXPECT_EQ(ui->VictoryWindow()->ContinueButton()->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(SceneUITest, SetActiveAllWindowSwitchesTheThreeWindowObjectsOnly) {
    auto& root = Instantiate();
    auto* ui = root.GetComponent<SceneUI>();
    ui->SetActiveAllWindow(false);
    for (const char* name : {"GameWindow", "VictoryWindow", "LosingWindow"})
        EXPECT_FALSE(root.Find(name)->ActiveSelf()) << name;
    EXPECT_TRUE(root.Find("MoneyView")->ActiveSelf());
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_FALSE(ui->VictoryWindow()->IsRewardedSubscribed());
    ui->SetActiveAllWindow(true);
    for (const char* name : {"GameWindow", "VictoryWindow", "LosingWindow"})
        EXPECT_TRUE(root.Find(name)->ActiveSelf()) << name;
    EXPECT_TRUE(ui->VictoryWindow()->IsRewardedSubscribed());
}

}  // namespace scene_ui_test
