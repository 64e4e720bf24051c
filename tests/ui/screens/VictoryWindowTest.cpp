#include "ui/screens/VictoryWindow.h"

#include "flow/base/Statistics.h"
#include "platform/canvas/Text.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "services/ads/MyAdsManager.h"
#include "tests/ui/ButtonFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace victory_window_test {

using Quillmoor::Scripts::MyAds::MyAdsManager;

struct VictoryWindowTest : ButtonFixture {
    void SetUp() override {
        ButtonFixture::SetUp();
        // Every RewardedEnable tells all listeners, this one too.
        listener = MyAdsManager::RewardedEnable([this](bool loaded) { told.push_back(loaded); });
        told.clear();
    }
    void TearDown() override {
        MyAdsManager::RewardedDisable(listener);
        ButtonFixture::TearDown();
    }
    platform::SceneObject& Instantiate() {
        tpl = platform::Template::Parse(R"({"name": "VictoryWindow",
            "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
              {"type": "VictoryWindow", "fields": {"_continueButton": {"ref": "continue"},
                                                   "_completedLevelNumberText": {"ref": "text"}}}],
            "children": [
              {"name": "CompletedLevelNumberText", "id": "text", "components": [{"type": "Text"}]},
              {"name": "ContinueButton", "id": "continue", "components": [{"type": "Image"}, {"type": "Button"}, {"type": "MyButton"}]}]})",
                                        "victory-window.json");
        return tpl->Instantiate();
    }

    platform::CaptureLog log;  // the facade's "[MyAds] " lines
    std::unique_ptr<platform::Template> tpl;
    platform::Connection listener;
    std::vector<bool> told;
};

TEST_F(VictoryWindowTest, NamesTheLevelJustWon) {
    auto& root = Instantiate();
    auto& window = *root.GetComponent<UI::VictoryWindow>();
    const auto& text = *root.Find("CompletedLevelNumberText")->GetComponent<platform::Text>();
    for (const int playerLevel : {2, 10}) {
        Statistics::SetPlayerLevel(playerLevel);
        window.Enable(true, 0, 0);
        EXPECT_EQ(text.GetText(), playerLevel == 2 ? "LEVEL 1 COMPLETED" : "LEVEL 9 COMPLETED");
    }
    window.SetEnabled(false);
    Statistics::SetPlayerLevel(4);
    window.Enable(false, 0, 0);
    EXPECT_EQ(text.GetText(), "LEVEL 9 COMPLETED") << "a disabled window component leaves the text";
}

TEST_F(VictoryWindowTest, TheContinueButtonFollowsTheWindow) {
    auto& root = Instantiate();
    auto& window = *root.GetComponent<UI::VictoryWindow>();
    window.Enable(false, 0, 0);
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 16);
    EXPECT_EQ(window.ContinueButton()->GetTransform().LocalScale(), glm::vec3(0.0f));
    window.Enable(true, 0, 0);
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 16);
    EXPECT_EQ(window.ContinueButton()->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(VictoryWindowTest, ListensToRewardedAvailabilityWhileActive) {
    MyAdsManager::RewardedLoaded(true);
    told.clear();
    auto& root = Instantiate();
    auto& window = *root.GetComponent<UI::VictoryWindow>();
    EXPECT_TRUE(window.IsRewardedSubscribed());
    EXPECT_EQ(told, std::vector<bool>{true}) << "subscribing reports the availability to every listener";

    root.SetActive(false);
    EXPECT_FALSE(window.IsRewardedSubscribed());
    MyAdsManager::RewardedLoaded(false);
    root.SetActive(true);
    EXPECT_TRUE(window.IsRewardedSubscribed());
    EXPECT_EQ(told, (std::vector<bool>{true, false, false}));

    window.SetEnabled(false);
    EXPECT_FALSE(window.IsRewardedSubscribed());
}

}  // namespace victory_window_test
