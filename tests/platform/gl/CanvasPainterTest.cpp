// What the interface painter draws of a canvas tree: faded by every canvas group above an
// element (those above the root canvas too), nothing under a switched-off canvas or of an
// element switched off.

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gl/CanvasPainter.h"
#include "platform/gl/GameWindow.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/Screen.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace canvas_painter_test {

using namespace platform;

// The window, the target, Screen and the paint call share this side, so one canvas unit and one
// pixel line up and the middle pixel lies well inside the image.
constexpr int kSide = 32;

// An element filling its parent.
SceneObject& Filling(World& world, const char* name, SceneObject* parent) {
    // A null parent makes a top-level object; otherwise the new element hangs under the parent's
    // transform.
    SceneObject& o = world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    auto* r = o.AddComponent<RectTransform>();
    // Anchors at the parent's two opposite corners with no size delta make the rectangle equal the
    // parent's, whatever size that has.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    return o;
}

TEST(CanvasPainter, GroupsFadeWhatIsBelowThemAndSwitchedOffPartsAreNotDrawn) {
    GameWindow::Failure failure;
    auto window = GameWindow::Open(GameWindow::Kind::Offscreen, "painter test", kSide, kSide, failure);
    ASSERT_TRUE(window) << failure.message;
    Screen::SetSize(kSide, kSide);
    World world;
    SceneObject& fade = world.CreateObject("Fade");
    CanvasGroup* outer = fade.AddComponent<CanvasGroup>();
    // The faded object is a plain parent without a Canvas, so this checks that groups are gathered
    // from beyond the root canvas.
    SceneObject& root = Filling(world, "UI", &fade);
    root.AddComponent<Canvas>();
    SceneObject& panel = Filling(world, "Panel", &root);
    CanvasGroup* inner = panel.AddComponent<CanvasGroup>();
    SceneObject& nested = Filling(world, "Nested", &panel);
    Canvas* nestedCanvas = nested.AddComponent<Canvas>();
    Image* image = Filling(world, "White", &nested).AddComponent<Image>();

    CanvasPainter painter;
    OffscreenTarget target(kSide, kSide);
    target.Bind();
    // The steps build on one another: each act changes the same tree, and its grey holds only
    // after the acts before it. Reordering or removing a row changes the later values.
    const struct {
        std::string what;
        std::function<void()> act;
        // Alphas multiply: 255 x 0.5 is about 128, and 255 x 0.5 x 0.5 is about 64.
        int grey;  // the middle pixel, white over black
    } steps[] = {
        {"as made", [] {}, 255},
        {"a group above the root canvas at half", [&] { outer->SetAlpha(0.5f); }, 128},
        {"and one on the panel at half", [&] { inner->SetAlpha(0.5f); }, 64},
        {"the panel's group switched off", [&] { inner->SetEnabled(false); }, 128},
        {"the nested canvas switched off", [&] { nestedCanvas->SetEnabled(false); }, 0},
        {"on again", [&] { nestedCanvas->SetEnabled(true); }, 128},
        {"the image switched off", [&] { image->SetEnabled(false); }, 0},
    };
    for (const auto& step : steps) {
        step.act();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        painter.Paint(world, kSide, kSide);
        const auto pixels = target.ReadPixels();
        // Four bytes a pixel, row by row: (16 x 32 + 16) x 4 = 2112, the red byte of the middle
        // pixel.
        const std::size_t middle = (static_cast<std::size_t>(kSide / 2) * kSide + kSide / 2) * 4;
        EXPECT_NEAR(pixels[middle], step.grey, 2) << step.what;
    }
    // Screen's size is static and outlives this test, so it is set again for tests that run later
    // in the same process.
    Screen::SetSize(1080, 1920);
}

}  // namespace canvas_painter_test
