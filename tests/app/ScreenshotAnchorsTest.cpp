// The interface on other window shapes: the canvas scales with the window and the anchored
// elements keep to their corners and edges, as on a phone, through the window's resize and
// fullscreen paths; a landscape picture stays close to the one kept in the fixtures.

#include "app/GameRun.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gl/GameWindow.h"
#include "platform/render/Screen.h"
#include "tests/support/Pictures.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace screenshot_anchors_test {

namespace fs = std::filesystem;
using platform::GameWindow;
using Rect = platform::RectTransform::Rect;

// Where the shipped interface puts its corner elements, in units of the 1080 x 1920 reference.
constexpr float kCornerGap = 40.0f;                  // between a corner button and its two edges
constexpr float kButtonSide = 160.0f;                // restart and settings buttons
constexpr glm::vec2 kCoinFromTop{-130.0f, -120.0f};  // the coin icon's centre, from the top middle

/// Screen pixels per canvas unit of the game's interface (1080 x 1920, halfway between width and height).
float CanvasScale(int width, int height) {
    return std::sqrt(static_cast<float>(width) / 1080.0f * static_cast<float>(height) / 1920.0f);
}

struct Corners {
    int width = 0, height = 0;  // the screen they were laid out on
    Rect restart, settings, coin;
};

// Runs the shipped game in an offscreen window, changing the window before some frames as a
// player would, and reads the corner elements after each frame.
class ChangingWindow final : public FrameDriver {
public:
    ChangingWindow(GameWindow& window, int frames) : _window(window), _frames(frames) {}

    std::map<int, std::function<void(GameWindow&)>> before;  // frame -> what the player does first
    std::map<int, Corners> seen;                             // frame -> the layout it ended with

    bool NextFrame(int frame, float& dt) override {
        if (auto change = before.find(frame); change != before.end()) change->second(_window);
        _window.Poll();
        dt = 1.0f / 60.0f;
        return frame < _frames;
    }

    void EndFrame(platform::World& world) override {
        const auto rect = [&](const char* path) {
            platform::SceneObject* o = world.Find(path);
            auto* r = o ? o->GetComponent<platform::RectTransform>() : nullptr;
            return r ? r->ScreenRect() : Rect{};
        };
        seen[_frame++] = {platform::Screen::Width(), platform::Screen::Height(), rect("UI/GameWindow/RestartButton"),
                          rect("UI/GameWindow/SettingsButton"), rect("UI/MoneyView/CoinIcon")};
    }

private:
    GameWindow& _window;
    int _frames;
    int _frame = 0;
};

void ExpectAnchored(const Corners& c, const std::string& when) {
    SCOPED_TRACE(when + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
    const float s = CanvasScale(c.width, c.height);
    const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    constexpr float px = 0.5f;
    EXPECT_NEAR(c.restart.min.x, kCornerGap * s, px) << "restart keeps to the left edge";
    EXPECT_NEAR(c.restart.max.y, h - kCornerGap * s, px) << "and to the top";
    EXPECT_NEAR(c.restart.Size().x, kButtonSide * s, px);
    EXPECT_NEAR(c.restart.Size().y, kButtonSide * s, px) << "buttons stay square";
    EXPECT_NEAR(c.settings.max.x, w - kCornerGap * s, px) << "settings keeps to the right edge";
    EXPECT_NEAR(c.settings.max.y, h - kCornerGap * s, px) << "and to the top";
    EXPECT_NEAR(c.settings.Size().x, kButtonSide * s, px);
    EXPECT_NEAR(c.coin.Center().x, w / 2 + kCoinFromTop.x * s, px) << "the coin keeps to the top middle";
    EXPECT_NEAR(c.coin.Center().y, h + kCoinFromTop.y * s, px);
}

TEST(ScreenshotAnchors, ResizingAndFullscreenKeepTheInterfaceAtItsCornersAsOnAPhone) {
    const testsupport::TempDir dir{"candy-anchors"};
    GameWindow::Failure failure;
    auto window = GameWindow::Open(GameWindow::Kind::Offscreen, "Candy Factory", 540, 960, failure);
    ASSERT_TRUE(window) << failure.message;

    // The first second lets the buttons' show animations end.
    ChangingWindow driver(*window, 66);
    int fullWidth = 0, fullHeight = 0;
    bool wentFull = false;
    driver.before[60] = [](GameWindow& w) { w.Resize(960, 540); };
    driver.before[61] = [&](GameWindow& w) {
        w.ToggleFullscreen();
        fullWidth = w.DrawableWidth();
        fullHeight = w.DrawableHeight();
        wentFull = w.Fullscreen();
    };
    driver.before[62] = [](GameWindow& w) { w.ToggleFullscreen(); };
    driver.before[63] = [](GameWindow& w) { w.Resize(720, 1600); };

    RunOptions options;
    options.dataDir = dir / "data";
    options.frames = 66;
    options.screenWidth = window->DrawableWidth();
    options.screenHeight = window->DrawableHeight();
    ASSERT_EQ(RunGame(options, driver), 0);
    ASSERT_EQ(driver.seen.size(), 66u);

    const struct {
        int frame;
        int width, height;
        const char* when;
    } expected[] = {
        {59, 540, 960, "the window as opened"},    {60, 960, 540, "resized to landscape"},
        {61, fullWidth, fullHeight, "fullscreen"}, {62, 960, 540, "back from fullscreen"},
        {65, 720, 1600, "resized tall"},
    };
    for (const auto& e : expected) {
        const Corners& c = driver.seen.at(e.frame);
        EXPECT_EQ(c.width, e.width) << e.when;
        EXPECT_EQ(c.height, e.height) << e.when;
        ExpectAnchored(c, e.when);
    }
    // SDL's offscreen driver has no desktop to fill, so there the fullscreen size is the window's;
    // on a display it is the display's, reaching the canvas by the same path.
    EXPECT_TRUE(wentFull);
    EXPECT_FALSE(window->Fullscreen());
}

TEST(ScreenshotAnchors, TheFirstLevelInALandscapeWindowLooksAsKept) {
    const testsupport::TempDir dir{"candy-landscape"};
    const fs::path shot = dir / "Level1Landscape.png";
    // A first launch with the consent accepted: the level under the game window's interface.
    const fs::path accept = dir / "accept.jsonl";
    std::ofstream(accept) << R"({"frame": 5, "action": "click", "target": "MyPoliciesPopUp/Content/AcceptButton"})"
                          << '\n';
    const testsupport::RunResult r =
        testsupport::RunWindowedGame("--screenshot '" + shot.string() + "' --frames 120 --window 960x540 --input '" +
                                     accept.string() + "' --data-dir '" + (dir / "data").string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;

    const testsupport::Picture picture = testsupport::ReadPng(shot);
    ASSERT_EQ(picture.width, 960);
    ASSERT_EQ(picture.height, 540);
    testsupport::ExpectCloseToGolden(shot, "Level1Landscape.png");
}

}  // namespace screenshot_anchors_test
