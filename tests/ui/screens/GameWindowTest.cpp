#include "ui/screens/GameWindow.h"

#include "flow/base/Statistics.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "tests/ui/ButtonFixture.h"
#include "tests/ui/InFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace game_window_test {

// Frames of 1/16 s: the 1 s interval is 16 frames, the 0.25 s fade 4.
constexpr float kFrame = 1.0f / 16;

struct GameWindowTest : ButtonFixture {
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    float TextAlpha() const { return text.Color().a; }

    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "GameWindow",
        "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
          {"type": "GameWindow", "fields": {"_fadeInDuration": 0.25, "_fadeOutDuration": 0.25,
            "_currentLevelText": {"ref": "text"}, "_hideLevelTextInterval": 1, "_progressImage": {"ref": "progress"},
            "_restartButton": {"ref": "restart"}, "_settingsButton": {"ref": "settings"}}}],
        "children": [
          {"name": "CurrentLevelText", "id": "text", "components": [{"type": "Text", "fields": {"_text": "old"}}]},
          {"name": "ProgressImage", "id": "progress", "components": [{"type": "Image", "fields": {"_fillAmount": 0.6}}]},
          {"name": "RestartButton", "id": "restart", "components": [{"type": "Image"}, {"type": "Button"}, {"type": "MyButton"}]},
          {"name": "SettingsButton", "id": "settings", "components": [{"type": "Image"}, {"type": "Button"}, {"type": "MyButton"}]}]})",
                                                                        "game-window.json");
    platform::SceneObject& root = tpl->Instantiate();
    UI::GameWindow& window = *root.GetComponent<UI::GameWindow>();
    platform::Text& text = *root.Find("CurrentLevelText")->GetComponent<platform::Text>();
    platform::Image& progress = *root.Find("ProgressImage")->GetComponent<platform::Image>();
};

TEST_F(GameWindowTest, ShowingAndHidingBothResetTheTextAndTheProgressBar) {
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        Statistics::SetPlayerLevel(show ? 1 : 7);
        text.SetText("old");
        text.SetColor({1, 1, 1, 0});
        progress.SetFillAmount(0.6f);
        Act([&] { window.Enable(show); });
        EXPECT_EQ(text.GetText(), show ? "LEVEL 1" : "LEVEL 7");
        EXPECT_EQ(progress.FillAmount(), 0.0f);
        EXPECT_EQ(text.Color(), glm::vec4(1.0f));
        Frames(8);  // both buttons: up to 1.25, then to 1 or 0
        EXPECT_EQ(window.RestartButton()->GetTransform().LocalScale(), glm::vec3(show ? 1.0f : 0.0f));
        EXPECT_EQ(window.SettingsButton()->GetTransform().LocalScale(), glm::vec3(show ? 1.0f : 0.0f));
        EXPECT_EQ(window.IsShown(), show);
    }
}

TEST_F(GameWindowTest, ADisabledWindowComponentLeavesTheTextAlone) {
    window.SetEnabled(false);
    window.Enable(false, -1, 0);
    EXPECT_EQ(text.GetText(), "old");
    EXPECT_EQ(progress.FillAmount(), 0.6f);
}

TEST_F(GameWindowTest, TheLevelTextFadesOutAfterTheInterval) {
    Act([&] { window.HideLevelTextAfterDelay(); });  // frame 0; the wait ends in frame 16
    Frames(16);
    EXPECT_EQ(TextAlpha(), 1.0f);
    Frames(2);
    EXPECT_GT(TextAlpha(), 0.0f);
    EXPECT_LT(TextAlpha(), 0.5f) << "out-quad: three quarters gone at half time";
    Frames(2);
    EXPECT_EQ(text.Color(), glm::vec4(0.0f)) << "every component goes to 0";
}

TEST_F(GameWindowTest, EachCallFadesOnItsOwnSoALaterOneUndoesAShowInBetween) {
    Act([&] { window.HideLevelTextAfterDelay(); });  // fades in frames 17-20
    Frames(7);
    Act([&] { window.HideLevelTextAfterDelay(); });  // frame 8: fades in frames 25-28
    Frames(12);                                      // through frame 20
    EXPECT_EQ(TextAlpha(), 0.0f);
    window.ShowLevelText();
    EXPECT_EQ(text.Color(), glm::vec4(1.0f));
    Frames(4);
    EXPECT_EQ(TextAlpha(), 1.0f);
    Frames(4);  // through frame 28
    EXPECT_EQ(TextAlpha(), 0.0f);
}

}  // namespace game_window_test
