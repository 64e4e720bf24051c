// The hide-all button: it hides the three game screens and the developer panel, and only a tap
// in the top-right corner box (min(w, h) / 5 pixels) brings the screens back.

#include "devpanel/HideAllUIButton.h"

#include "devpanel/DevPanelWindow.h"
#include "flow/base/LaunchOptions.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/render/Screen.h"
#include "tests/ui/ButtonFixture.h"
#include "tests/ui/InFrame.h"
#include "ui/screens/SceneUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hide_all_ui_button_test {

constexpr float kFrame = 1.0f / 60;
// The button is part of the panel, and the panel is made under the game window, so hiding the game
// window makes this button inactive too.
const std::string kHideAll = "UI/GameWindow/DevPanelWindow/HideAllUIButton";

/// The three screens under a SceneUI; the game window holds the shipped panel button, so the
/// shipped panel is made under the game window's canvas.
struct HideAllUIButtonTest : ButtonFixture {
    void SetUp() override {
        // The base fixture is set up first and torn down last, with this fixture's changes nested
        // inside.
        ButtonFixture::SetUp();
        platform::Screen::SetSize(1080, 1920);
        previousRoot = platform::Assets::Root();
        platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
        LaunchOptions::SetDevPanel(true);
    }
    void TearDown() override {
        platform::Assets::SetRoot(previousRoot);
        ButtonFixture::TearDown();
    }

    /// Makes the interface, shows the game window and opens the panel.
    void Build(bool withSceneUI = true) {
        // SCENE_UI and RECT are placeholders, replaced below before the text is parsed.
        std::string text = R"({"name": "UI", "components": [{"type": "Canvas"}, SCENE_UI],
          "children": [
            {"name": "GameWindow", "id": "game", "components": [RECT, {"type": "Canvas"}, {"type": "CanvasGroup"},
               {"type": "GameWindow", "fields": {"_fadeInDuration": 0.2, "_fadeOutDuration": 0.2}}],
             "children": [{"template": "templates/DevPanelButton.json"}]},
            {"name": "VictoryWindow", "id": "victory", "components": [RECT, {"type": "Canvas"}, {"type": "CanvasGroup"},
               {"type": "VictoryWindow", "fields": {"_fadeInDuration": 0.2, "_fadeOutDuration": 0.2}}]},
            {"name": "LosingWindow", "id": "losing", "components": [RECT, {"type": "Canvas"}, {"type": "CanvasGroup"},
               {"type": "LosingWindow", "fields": {"_fadeInDuration": 0.2, "_fadeOutDuration": 0.2}}]}]})";
        // Without a SceneUI a RectTransform takes the slot, because the comma before the
        // placeholder needs a component after it for the JSON to stay valid.
        const std::string sceneUI = withSceneUI ? R"({"type": "SceneUI", "fields": {"_gameWindow": {"ref": "game"},
            "_victoryWindow": {"ref": "victory"}, "_losingWindow": {"ref": "losing"}}})"
                                                : R"({"type": "RectTransform"})";
        const std::string rect =
            R"({"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]}})";
        text.replace(text.find("SCENE_UI"), 8, sceneUI);
        // Each pass searches from the start and ends when no RECT is left. This works because the
        // inserted text has only the mixed-case RectTransform; an upper-case RECT in it would make
        // the loop endless.
        for (std::size_t at; (at = text.find("RECT")) != std::string::npos;) text.replace(at, 4, rect);
        tpl = platform::Template::Parse(text, "ui.json");
        tpl->Instantiate();
        Frames(20);  // SceneUI hides the screens before the first frame; their fade-outs end
        // Zero fade times make the game window usable at once, so the tap on the panel button in
        // the next step can reach it.
        testing_ui::InFrame(world, kFrame,
                            [&] { Find("UI/GameWindow").GetComponent<UI::GameWindow>()->Enable(true, 0, 0); });
        Tap("UI/GameWindow/DevPanelButton");
        Frames(20);
        // A fatal assertion needs a function returning void, and on failure it leaves only
        // Build(), not the test that called it.
        ASSERT_TRUE(Panel().IsShown());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    platform::SceneObject& Find(const std::string& path) const {
        platform::SceneObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // The search includes inactive objects, since the panel goes inactive together with the game
    // window that holds it.
    DevPanelWindow& Panel() const { return *world.FindObjectOfType<DevPanelWindow>(true); }
    HideAllUIButton& HideAll() const { return *Find(kHideAll).GetComponent<HideAllUIButton>(); }
    void TapAt(glm::vec2 screen) { testing_ui::TapAt(world, kFrame, screen); }
    void Tap(const std::string& path) { testing_ui::Tap(world, kFrame, Find(path)); }
    // Also checks that the other two screens agree with the game window, so a mixed state fails
    // here whichever value the caller expects.
    bool ScreensActive() const {
        const bool game = Find("UI/GameWindow").ActiveSelf();
        EXPECT_EQ(Find("UI/VictoryWindow").ActiveSelf(), game);
        EXPECT_EQ(Find("UI/LosingWindow").ActiveSelf(), game);
        return game;
    }

    std::unique_ptr<platform::Template> tpl;
    std::filesystem::path previousRoot;
    platform::CaptureLog log;
};

// The panel sits in the game window, so it is already inactive when it is told to hide.
const char* const kInactiveHide = "Routine couldn't be started because DevPanelWindow is not active";

TEST_F(HideAllUIButtonTest, HidesTheScreensAndThePanelAndOnlyATapInTheTopRightBoxBringsTheScreensBack) {
    Build();
    Tap(kHideAll);
    EXPECT_FALSE(ScreensActive());
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_EQ(log.Count(kInactiveHide), 1);
    // The watch has to be running although the button's own object is inactive by now.
    ASSERT_TRUE(HideAll().CheckCornerClickLoop().IsRunning());

    // The box is 216 px square at the top-right of 1080 x 1920; its edges do not count.
    const glm::vec2 elsewhere[] = {{540, 960}, {1000, 100}, {50, 1880}, {864, 1880}, {1000, 1704}, {865, 1704}};
    // The box begins at 1080 - 216 = 864 across and 1920 - 216 = 1704 up. The points cover the
    // middle, the bottom right and the top left, then lie exactly on the left edge (864, 1880) and
    // on the lower edge (1000, 1704) and (865, 1704).
    for (const glm::vec2 p : elsewhere) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        TapAt(p);
        Frames(2);
        EXPECT_FALSE(ScreensActive());
    }

    // One pixel inside both edges, the nearest whole-pixel point to the box's inner corner that
    // counts.
    TapAt({865, 1705});
    EXPECT_TRUE(ScreensActive());
    EXPECT_FALSE(HideAll().CheckCornerClickLoop().IsRunning()) << "the watch ended";
    // Long enough for a 0.2 s screen fade to end, so a panel that came back along with the screens
    // would be noticed.
    Frames(20);
    EXPECT_FALSE(Panel().IsShown()) << "the panel stays hidden";
    const auto& group = *Panel().GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(group.Alpha(), 0.0f);
    // Both flags have to be off; either one left on fails the check.
    EXPECT_FALSE(group.Interactable() || group.BlocksRaycasts()) << "the hidden panel lets touches through";

    // With the watch over, a further tap in the box must not hide or toggle the screens.
    TapAt({1000, 1850});
    EXPECT_TRUE(ScreensActive()) << "a later corner tap changes nothing";
}

TEST_F(HideAllUIButtonTest, TheCornerIsCheckedInTheFrameOfTheClick) {
    Build();
    // The finger is already down in the corner when the click runs. ClickButton() is called
    // directly because a real tap on the button would put the pointer there instead.
    platform::Input::PointerDown(0, {1070, 1910});
    testing_ui::InFrame(world, kFrame, [&] { HideAll().ClickButton(); });
    // No further frame has run: the first corner check has to happen within the click's own frame,
    // which also ends the watch at once.
    EXPECT_TRUE(ScreensActive());
    EXPECT_FALSE(HideAll().CheckCornerClickLoop().IsRunning());
    EXPECT_FALSE(Panel().IsShown());
    // Input is reached through static calls, so the press is released and one frame is run to take
    // it in before the test ends.
    platform::Input::PointerUp(0, {1070, 1910});
    Frames(1);
}

TEST_F(HideAllUIButtonTest, WithoutASceneUITheClickOnlyTicks) {
    Build(false);
    // Read before the tap, so that the haptics can be looked up for the frame in which the click
    // lands.
    const auto frame = world.FrameCount();
    Tap(kHideAll);
    // Comparing the whole list requires exactly one light impact; a second tick in that frame
    // would fail.
    EXPECT_EQ(haptics.InFrame(frame), std::vector<platform::HapticPreset>{platform::HapticPreset::LightImpact});
    EXPECT_TRUE(Find("UI/GameWindow").ActiveSelf());
    EXPECT_TRUE(Panel().IsShown());
    EXPECT_FALSE(HideAll().CheckCornerClickLoop().IsRunning());
}

}  // namespace hide_all_ui_button_test
