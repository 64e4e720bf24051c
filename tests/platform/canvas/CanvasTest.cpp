// Interface layout, hit testing and pointer routing: rectangles anchored in a reference
// resolution, canvas groups, the topmost element under a pointer, buttons, drop-downs, and presses
// that miss the interface reaching colliders through the main camera.

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Dropdown.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/content/Template.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace canvas_test {

// Builds small worlds in code, changes them or feeds them pointer events, and compares the
// resulting pixels, object names and hook orders with values worked out by hand. NewCanvas, Box
// and Layout make the objects; their positions are canvas units, which equal pixels on the default
// 1080 by 1920 screen. Layout and hits are read through RectTransform and EventSystem, while
// pointer tests feed Input and then tick the world before they look at the outcome. AtRest and
// Stage are ready-made interfaces, rebuilt for each table case so that one case cannot disturb the
// next.
constexpr float kDt = 1.0f / 60.0f;

// Every pointer hook, as "<object>:<hook>".
class PointerLog : public Component {
public:
    // Has to be set before the first pointer event, as Note writes through it unchecked. Several
    // objects may share one list, which then also shows the order of hooks between them.
    std::vector<std::string>* log = nullptr;

protected:
    void Note(const char* what) { log->push_back(Name() + ":" + what); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
};

// The screen size is global: every test starts from the default and leaves it there.
struct ScreenReset {
    explicit ScreenReset(int w = 1080, int h = 1920) { Screen::SetSize(w, h); }
    ~ScreenReset() { Screen::SetSize(1080, 1920); }
};

// Reuses a RectTransform the object already has, such as the one that comes with an Image or a
// Canvas, and adds one otherwise. Position and size delta are in the parent's units: the position
// runs from the anchors to the pivot, and the size delta is added to the span between the anchors.
RectTransform& Layout(SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                      glm::vec2 sizeDelta) {
    auto* r = o.GetComponent<RectTransform>();
    if (!r) r = o.AddComponent<RectTransform>();
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot(pivot);
    r->SetSizeDelta(sizeDelta);
    r->SetAnchoredPosition(position);
    return *r;
}

// An element of `size` whose centre is `centre` in its parent's units from the parent's bottom-left.
SceneObject& Box(World& world, const char* name, SceneObject& parent, glm::vec2 centre, glm::vec2 size,
                 bool image = true) {
    // Both anchors sit on the parent's bottom-left corner, so their span is zero and the size
    // delta is the whole size. Pass false for the image when the object gets another graphic, such
    // as a Text, or should have none.
    auto& o = world.CreateObject(name, &parent.GetTransform());
    Layout(o, glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), centre, size);
    if (image) o.AddComponent<Image>();
    return o;
}

// A root object with the canvas defaults: a reference resolution of 1080 by 1920, scaled with the
// screen by its width. At the default screen size the scale is therefore 1.
SceneObject& NewCanvas(World& world, const char* name) {
    auto& o = world.CreateObject(name);
    o.AddComponent<Canvas>();
    return o;
}

// Allows a thousandth of a pixel for float rounding. The tables run many cases through one call,
// so the label is what tells which of them failed.
void ExpectRect(const RectTransform::Rect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

// Turns a miss into a name of its own, so the tables can expect no target in the same column as an
// object, and a failure prints names instead of pointers.
std::string NameOf(const SceneObject* o) { return o ? o->Name() : "(none)"; }

TEST(CanvasLayout, AnchorsPivotAndSizePlaceRectanglesInScreenPixels) {
    ScreenReset screen;
    World world;
    auto& canvas = NewCanvas(world, "Canvas");
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec2 min, max;
    };
    // For the stretch with margins, the anchors span 1080 by 1920 and the size delta takes off 100
    // and 200, leaving 980 by 1720 centred: 50 to 1030 and 100 to 1820. For the top-right case,
    // the pivot lies 10 inside the corner at (1070, 1910), and 300 by 120 extends left and down
    // from there to (770, 1790).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910}, {590, 1010}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100}, {20, 30}, {220, 130}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100}, {1030, 1820}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {300, 120}, {770, 1790}, {1070, 1910}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770}, {1080, 1920}},
        {"pivot at the corner of a stretch", {0, 0}, {1, 1}, {0, 0}, {40, 60}, {-200, -200}, {40, 60}, {920, 1780}},
    };
    for (const Case& c : cases) {
        // The cases pile up as siblings on one canvas, which is fine because an element's
        // rectangle depends on its parent and not on its siblings. The case name becomes the
        // object name, by which the bottom-left one is found again below.
        auto& o = world.CreateObject(c.name, &canvas.GetTransform());
        auto& r = Layout(o, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        ExpectRect(r.ScreenRect(), c.min, c.max, c.name);
        // World positions under a screen-space canvas are pixels: the transform sits on the pivot.
        const glm::vec2 pivot = c.min + (c.max - c.min) * c.pivot;
        EXPECT_NEAR(o.GetTransform().Position().x, pivot.x, 1e-3f) << c.name;
        EXPECT_NEAR(o.GetTransform().Position().y, pivot.y, 1e-3f) << c.name;
        // Reading the position back must give exactly what was set, although the transform itself
        // now holds a different number.
        EXPECT_EQ(r.AnchoredPosition(), c.position) << c.name;
    }
    // Children anchor in their parent's rectangle, not the screen's.
    auto& parent = *canvas.Find("bottom-left");
    // The parent covers (20, 30) to (220, 130), so anchors of 1 put the child's centre at (220,
    // 130), and its 10 by 10 reaches 5 to each side.
    auto& child = world.CreateObject("Child", &parent.GetTransform());
    auto& r = Layout(child, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    ExpectRect(r.ScreenRect(), {215, 125}, {225, 135}, "child at its parent's top-right corner");
}

TEST(CanvasLayout, ScaleWithScreenSizeMatchesWidthOrHeightAndFollowsResizes) {
    struct Case {
        int width, height;
        float match, scale;
    };
    // The two ratios to the reference are blended as powers, not averaged. At 1080 by 2400 they
    // are 1 and 1.25, so a match of 0.5 gives the square root of 1.25, or 1.118034, where a plain
    // average would give 1.125. At 2160 by 1920 the ratios 2 and 1 give the square root of 2.
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f},    {540, 960, 1.0f, 0.5f},        {1080, 2400, 0.0f, 1.0f},
        {1080, 2400, 1.0f, 1.25f}, {1080, 2400, 0.5f, 1.118034f}, {2160, 1920, 0.5f, 1.4142135f},
    };
    for (const Case& c : cases) {
        // Declared before the world, so the canvas is made at this size and the world is gone
        // before the default size returns at the end of the pass.
        ScreenReset screen(c.width, c.height);
        World world;
        auto& canvasObject = NewCanvas(world, "Canvas");
        auto* canvas = canvasObject.GetComponent<Canvas>();
        canvas->SetMatchWidthOrHeight(c.match);
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << what;
        // The canvas is the screen measured in reference units.
        EXPECT_NEAR(canvas->GetRectTransform()->Size().x, c.width / c.scale, 1e-2f) << what;
        // Offsets and sizes both scale: at 0.5 the corner box runs from (10, 15) to (110, 65) in
        // pixels.
        auto& o = world.CreateObject("Corner", &canvasObject.GetTransform());
        auto& r = Layout(o, {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100});
        ExpectRect(r.ScreenRect(), glm::vec2(20, 30) * c.scale, glm::vec2(220, 130) * c.scale, what);
    }

    // A resize moves elements with their anchors and keeps their offsets, including one a tween
    // or a script gave the transform directly.
    ScreenReset screen;
    World world;
    auto& canvasObject = NewCanvas(world, "Canvas");
    auto& topRight = world.CreateObject("TopRight", &canvasObject.GetTransform());
    auto& r = Layout(topRight, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {300, 120});
    auto& stretched = world.CreateObject("Stretched", &canvasObject.GetTransform());
    auto& s = Layout(stretched, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
    // Writes the transform and not the anchored position. The layout has to take the move over as
    // an offset of -10 - 20 = -30; if it kept its own older value, the next layout would undo the
    // move.
    topRight.GetTransform().SetLocalPosition(topRight.GetTransform().LocalPosition() + glm::vec3(-20, 0, 0));
    EXPECT_EQ(r.AnchoredPosition(), glm::vec2(-30, -10));
    Screen::SetSize(1080, 2400);  // matching the width: the canvas grows taller in its own units
    world.Tick(kDt);              // the input phase notices the new size
    // The new top edge less the kept offset: 2400 - 10 = 2390. The scale stays 1 because the width
    // has not changed.
    EXPECT_NEAR(topRight.GetTransform().Position().y, 2390.0f, 1e-3f);
    EXPECT_EQ(r.AnchoredPosition(), glm::vec2(-30, -10));
    ExpectRect(r.ScreenRect(), {750, 2270}, {1050, 2390}, "top-right after the resize");
    // The stretched element keeps its margins of 50 rather than its height, so its top goes from
    // 1870 to 2350.
    ExpectRect(s.ScreenRect(), {50, 50}, {1030, 2350}, "stretched after the resize");
}

TEST(CanvasLayout, RotatedAndCollapsedElementsHitWhereTheyShow) {
    ScreenReset screen;
    World world;
    auto& canvas = NewCanvas(world, "Canvas");
    // Covers 440 to 640 across and 910 to 1010 up. The two probe points are chosen so that each
    // lies inside one orientation and outside the other, which makes the quarter turn swap both
    // answers.
    auto& bar = Box(world, "Bar", canvas, {540, 960}, {200, 100});
    auto* rect = bar.GetComponent<RectTransform>();
    EXPECT_TRUE(rect->ContainsScreenPoint({630, 960}));
    EXPECT_FALSE(rect->ContainsScreenPoint({540, 1040}));
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90});  // now 100 wide and 200 high
    EXPECT_FALSE(rect->ContainsScreenPoint({630, 960}));
    EXPECT_TRUE(rect->ContainsScreenPoint({540, 1040}));
    // The screen rectangle is the upright box around the turned element, with width and height
    // exchanged about the same centre.
    ExpectRect(rect->ScreenRect(), {490, 860}, {590, 1060}, "rotated bar");
    bar.GetTransform().SetLocalScale(glm::vec3(0.0f));  // a button shrunk away takes nothing
    EXPECT_FALSE(rect->ContainsScreenPoint({540, 960}));
}

// An interface that has run a few frames at rest: a root canvas with an element in its top-right
// corner, a bar along its bottom edge, a marker near the top that takes no hits (so hit tests do
// not lay it out) and a nested canvas stretched over it holding a box in its top-left corner; and
// a second root canvas under a plain object placed off the origin, holding a box below that one.
struct AtRest {
    // Members are built in the order they are declared: the screen size first, then the world,
    // then each parent before its children. Moving a line up or down can break that, or change
    // which sibling lies on top.
    ScreenReset screen;
    World world;
    SceneObject& canvas = NewCanvas(world, "Canvas");
    SceneObject& corner = world.CreateObject("Corner", &canvas.GetTransform());
    SceneObject& bar = world.CreateObject("Bar", &canvas.GetTransform());
    SceneObject& marker = world.CreateObject("Marker", &canvas.GetTransform());
    SceneObject& window = world.CreateObject("Window", &canvas.GetTransform());
    SceneObject& windowBox = world.CreateObject("WindowBox", &window.GetTransform());
    SceneObject& holder = world.CreateObject("Holder");
    SceneObject& popup = world.CreateObject("Popup", &holder.GetTransform());
    SceneObject& popupBox = world.CreateObject("PopupBox", &popup.GetTransform());

    AtRest() {
        // The image makes the corner box a hit target. It covers (870, 1810) to (1070, 1910), with
        // its pivot on the top-right corner.
        Layout(corner, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}).GetObject().AddComponent<Image>();
        Layout(bar, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100}).GetObject().AddComponent<Image>();
        Layout(marker, {0, 1}, {0, 1}, {0, 1}, {300, -10}, {10, 10});
        Layout(window, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Added below another canvas, so this one is nested and keeps the stretched rectangle it
        // was just given instead of measuring the screen itself.
        window.AddComponent<Canvas>();
        Layout(windowBox, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 100}).GetObject().AddComponent<Image>();
        // The offset is there to be cancelled. The popup's canvas must still cover the screen from
        // its corner, so its box belongs at (10, 1790) and not 300 further right.
        holder.GetTransform().SetLocalPosition({300, 200, 0});
        popup.AddComponent<Canvas>()->SetSortingOrder(5);
        Layout(popupBox, {0, 1}, {0, 1}, {0, 1}, {10, -130}, {200, 100}).GetObject().AddComponent<Image>();
        // Lets the interface come to rest, so that whatever the layout keeps between frames is in
        // place before a case changes something. A change missed later then shows as an old
        // position.
        for (int frame = 0; frame < 3; ++frame) world.Tick(kDt);
        Target({0, 0});  // hit areas kept too
    }
    std::string Target(glm::vec2 at) { return NameOf(EventSystem::Of(world).PointerTarget(at)); }
    // Looks among the members alone and throws for any other name, so a typing slip in a table
    // fails loudly instead of checking the wrong element.
    SceneObject& Named(const char* name) {
        for (SceneObject* o : {&canvas, &corner, &bar, &marker, &window, &windowBox, &holder, &popup, &popupBox})
            if (o->Name() == name) return *o;
        throw std::logic_error(name);
    }
};

// A layout kept from earlier frames has to notice each kind of change: screen size, fields,
// parents, active state, canvas settings and transforms. The cases compare both routes by which it
// may notice, a hit test made straight away and the next tick.
TEST(CanvasLayout, AChangeAfterFramesAtRestShowsAtOnceAndInTheTransformsAfterTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(AtRest&)> change;
        glm::vec2 at;  // a pixel the change affects
        const char* target;
        const char* moved;  // an element (or nullptr) whose pivot is then at...
        glm::vec2 pivot;    // ...this screen pixel
    };
    const auto rect = [](SceneObject& o) { return o.GetComponent<RectTransform>(); };
    // Each pixel is chosen to tell the new layout from the old one. On the taller screen, Corner
    // spans 2290 to 2390 up, so (970, 2340) was bare before. The bar moved below WindowBox keeps
    // its centre at 540 but is now 200 wide, from 440 to 640, which leaves (300, 50) empty.
    const Case cases[] = {
        {"the screen grew taller: what hangs from the top edge moves up",
         [](AtRest&) { Screen::SetSize(1080, 2400); },
         {970, 2340},
         "Corner",
         "Corner",
         {1070, 2390}},
        {"the screen grew taller: so does an element no hit test reads",
         [](AtRest&) { Screen::SetSize(1080, 2400); },
         {970, 2340},
         "Corner",
         "Marker",
         {300, 2390}},
        {"the screen grew taller: so does the nested canvas",
         [](AtRest&) { Screen::SetSize(1080, 2400); },
         {100, 2340},
         "WindowBox",
         "WindowBox",
         {10, 2390}},
        {"re-anchored to the centre, keeping its anchored position",
         [&](AtRest& r) {
             // The anchor point becomes the screen's centre (540, 960), and the kept offset of -10
             // puts the pivot at (530, 950). The box then covers (330, 850) to (530, 950), with
             // the probe in its middle.
             rect(r.corner)->SetAnchorMin({0.5f, 0.5f});
             rect(r.corner)->SetAnchorMax({0.5f, 0.5f});
         },
         {430, 900},
         "Corner",
         "Corner",
         {530, 950}},
        {"grown by its size, around its pivot",
         [&](AtRest& r) {
             // The pivot is on the right edge, so the extra width goes left: the box now starts at
             // 670 instead of 870, which brings 700 inside.
             rect(r.corner)->SetSizeDelta({400, 100});
         },
         {700, 1860},
         "Corner",
         "Corner",
         {1070, 1910}},
        {"moved into a narrower parent: a stretched bar takes that width",
         [](AtRest& r) { r.bar.GetTransform().SetParent(&r.windowBox.GetTransform()); },
         {300, 50},
         "(none)",
         nullptr,
         {}},
        {"deactivated", [](AtRest& r) { r.corner.SetActive(false); }, {970, 1860}, "(none)", nullptr, {}},
        {"a canvas inactive through a resize is laid out for the new size when it is active again",
         [](AtRest& r) {
             // One frame passes with the popup inactive, and a second lets the resize be noticed
             // while it still is. Switching it on is then the sole cue left for its layout to
             // catch up, putting the box at 2400 - 130 = 2270.
             r.popup.SetActive(false);
             r.world.Tick(kDt);
             Screen::SetSize(1080, 2400);
             r.world.Tick(kDt);
             r.popup.SetActive(true);
         },
         {100, 2220},
         "PopupBox",
         "PopupBox",
         {10, 2270}},
        {"a reference resolution of half the screen doubles everything",
         [](AtRest& r) {
             // The scale becomes 1080 / 540 = 2, so the offset of -10 counts 20 pixels and the box
             // measures 400 by 200, from (660, 1700) to (1060, 1900).
             r.canvas.GetComponent<Canvas>()->SetReferenceResolution({540, 960});
         },
         {700, 1750},
         "Corner",
         "Corner",
         {1060, 1900}},
        {"a constant pixel size of 2 does the same",
         [](AtRest& r) {
             // With the screen size no longer deciding the scale, the canvas is 1080 / 2 = 540 by
             // 960 units, and the same corner results as with the halved reference.
             auto* canvas = r.canvas.GetComponent<Canvas>();
             canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
             canvas->SetConstantScaleFactor(2.0f);
         },
         {700, 1750},
         "Corner",
         "Corner",
         {1060, 1900}},
        {"matching the height of a wider screen scales by its height",
         [](AtRest& r) {
             // The height ratio is 960 / 1920 = 0.5, so the offset is 5 pixels and the box 100 by
             // 50, from (2055, 905) to (2155, 955). Matching the width instead would give a scale
             // of 2.
             Screen::SetSize(2160, 960);
             r.canvas.GetComponent<Canvas>()->SetMatchWidthOrHeight(1.0f);
         },
         {2100, 930},
         "Corner",
         "Corner",
         {2155, 955}},
        {"a canvas turned to world space takes no hits without a camera",
         [](AtRest& r) { r.canvas.GetComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace); },
         {970, 1860},
         "(none)",
         nullptr,
         {}},
        {"a canvas moved by hand is put back over the screen",
         [](AtRest& r) {
             // The layout owns the position of a root screen canvas. If the move were kept, it
             // would shift everything on the canvas along with it.
             r.canvas.GetTransform().SetLocalPosition({640, 960, 0});
         },
         {970, 1860},
         "Corner",
         "Corner",
         {1070, 1910}},
        {"a canvas whose holder moved is put back over the screen",
         [](AtRest& r) {
             // Nothing on the canvas itself is written here; the move arrives through its parent
             // and must still be noticed and cancelled.
             r.holder.GetTransform().SetLocalPosition({350, 200, 0});
         },
         {100, 1740},
         "PopupBox",
         "PopupBox",
         {10, 1790}},
        {"a nested canvas taken out to a plain object covers the screen itself",
         [](AtRest& r) { r.window.GetTransform().SetParent(&r.holder.GetTransform(), false); },
         {100, 1860},
         "WindowBox",
         "WindowBox",
         {10, 1910}},
    };
    for (const Case& c : cases) {
        // Asked at once, the hit tests lay out what they read; not asked, the next frame must.
        for (const bool askAtOnce : {true, false}) {
            // Built anew for each run. Its first member sets the default screen size again, so a
            // case that resized the screen leaves nothing behind for the next.
            AtRest r;
            c.change(r);
            const std::string what = std::string(c.what) + (askAtOnce ? " (asked at once)" : "");
            if (askAtOnce) {
                EXPECT_EQ(r.Target(c.at), c.target) << what;
            }
            // When nothing was asked before, this frame is all that can bring the transforms up to
            // date, including those of elements no hit test reads, such as Marker.
            r.world.Tick(kDt);
            // Cases in which the element vanishes or takes no hits have no pivot worth checking
            // and leave this null.
            if (c.moved) {
                // Read from the transform, before anything asks for a layout.
                const glm::vec3 p = r.Named(c.moved).GetTransform().Position();
                EXPECT_NEAR(p.x, c.pivot.x, 1e-3f) << what;
                EXPECT_NEAR(p.y, c.pivot.y, 1e-3f) << what;
            }
            // Asked again after the frame, since the frame's own layout must agree with the one
            // made on demand.
            EXPECT_EQ(r.Target(c.at), c.target) << what << ", next frame";
        }
    }
}

// A screen with a full-screen backdrop, a panel holding a labelled button, a cover overlapping the
// panel's corner, and a second canvas sorted below the first though created after it.
struct Stage {
    // Declaration order is also sibling order, and later siblings lie on top: Cover beats Panel,
    // which beats Back. Swapping those lines would change the targets the tests expect.
    ScreenReset screen;
    World world;
    SceneObject& canvas = NewCanvas(world, "Canvas");
    SceneObject& back = Box(world, "Back", canvas, {540, 960}, {1080, 1920});
    SceneObject& panel = Box(world, "Panel", canvas, {540, 960}, {600, 600});
    // Counted from the panel's bottom-left corner at (240, 660), which puts the button's centre at
    // (540, 960), the middle of the screen. It covers 440 to 640 by 910 to 1010.
    SceneObject& button = Box(world, "Button", panel, {300, 300}, {200, 100});
    // Fills the whole button, so each hit on the button lands on its label first. It gets no image
    // because its Text, added in the constructor, is the graphic.
    SceneObject& label = Box(world, "Label", button, {100, 50}, {200, 100}, false);
    // Covers 690 to 990 by 1110 to 1410 and so shares 690 to 840 by 1110 to 1260 with the panel.
    // The probe (700, 1200) lies in that overlap.
    SceneObject& cover = Box(world, "Cover", canvas, {840, 1260}, {300, 300});
    SceneObject& under = NewCanvas(world, "Under");
    SceneObject& underBox = Box(world, "UnderBox", under, {540, 960}, {1080, 1920});
    Stage() {
        label.AddComponent<Text>();
        button.AddComponent<Button>();
        under.GetComponent<Canvas>()->SetSortingOrder(-1);
    }
    EventSystem& Events() { return EventSystem::Of(world); }
};

TEST(CanvasHits, TheTopmostElementThatTakesHitsGetsThePointer) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> change;
        glm::vec2 at;
        const char* target;
    };
    // Each change removes or reorders one layer, and the expected name is the next one that still
    // takes hits at the pixel. With the panel inactive or letting pointers through, its button and
    // label go with it and Back remains. With the first canvas not drawn, even Back is out and the
    // hit falls to UnderBox.
    const Case cases[] = {
        {"backdrop", nullptr, {50, 50}, "Back"},
        {"panel over the backdrop", nullptr, {300, 900}, "Panel"},
        {"a label passes its hit to its button", nullptr, {540, 960}, "Button"},
        {"a later sibling covers an earlier one", nullptr, {700, 1200}, "Cover"},
        {"off the screen", nullptr, {2000, 50}, "(none)"},
        {"not a raycast target",
         [](Stage& s) { s.cover.GetComponent<Image>()->SetRaycastTarget(false); },
         {700, 1200},
         "Panel"},
        {"a group that lets pointers through",
         [](Stage& s) { s.panel.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         {540, 960},
         "Back"},
        {"a group switched off counts for nothing",
         [](Stage& s) {
             auto* g = s.panel.AddComponent<CanvasGroup>();
             g->SetBlocksRaycasts(false);
             g->SetEnabled(false);
         },
         {540, 960},
         "Button"},
        {"an inactive panel", [](Stage& s) { s.panel.SetActive(false); }, {540, 960}, "Back"},
        {"a button scaled to nothing",
         [](Stage& s) { s.button.GetTransform().SetLocalScale(glm::vec3(0.0f)); },
         {540, 960},
         "Panel"},
        {"a canvas not drawn passes hits to the canvas below",
         [](Stage& s) { s.canvas.GetComponent<Canvas>()->SetEnabled(false); },
         {540, 960},
         "UnderBox"},
        {"a nested canvas not drawn",
         [](Stage& s) { s.panel.AddComponent<Canvas>()->SetEnabled(false); },
         {540, 960},
         "Back"},
        {"a canvas that receives no pointers",
         [](Stage& s) { s.canvas.GetComponent<Canvas>()->SetReceivesPointer(false); },
         {540, 960},
         "UnderBox"},
        {"a higher sorting order wins over creation order",
         [](Stage& s) { s.under.GetComponent<Canvas>()->SetSortingOrder(1); },
         {540, 960},
         "UnderBox"},
    };
    // The cases without a change test the plain stage. A new stage each time keeps the changes
    // from adding up.
    for (const Case& c : cases) {
        Stage s;
        if (c.change) c.change(s);
        EXPECT_EQ(NameOf(s.Events().PointerTarget(c.at)), c.target) << c.what;
    }
    Stage s;
    auto* hit = s.Events().RaycastGraphic({540, 960});
    EXPECT_EQ(hit ? hit->Name() : "(none)", "Label");  // the graphic hit; its button gets the events
}

TEST(CanvasHits, HitAreasFollowEveryChangeBetweenEvents) {
    // One stage queried again and again: whatever moved since the last query shows at once.
    Stage s;
    // Hangs from the middle of the top edge, centred at (540, 1870) and covering 1820 to 1920. It
    // shows at the end whether a resize is noticed without a frame.
    auto& top = s.world.CreateObject("Top", &s.canvas.GetTransform());
    Layout(top, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -50}, {100, 100}).GetObject().AddComponent<Image>();
    auto& events = s.Events();
    auto target = [&](glm::vec2 at) { return NameOf(events.PointerTarget(at)); };
    // These first queries make the hit areas that the later steps must find out of date. They
    // assert, as the steps mean nothing if the starting layout is wrong.
    ASSERT_EQ(target({540, 960}), "Button");
    ASSERT_EQ(target({540, 1870}), "Top");
    struct Step {
        const char* what;
        std::function<void()> change;
        glm::vec2 at;
        const char* target;
    };
    Transform& button = s.button.GetTransform();
    Transform& panel = s.panel.GetTransform();
    // The steps build on one another, so their order matters. The button's centre goes from (540,
    // 960) to (540, 1160) and, with its panel, to (440, 1160). In the step that destroys the
    // rectangle, the probe is at 420 because the panel by then starts at 440 and would otherwise
    // take the hit.
    const Step steps[] = {
        {"moved by its transform",
         [&] { button.SetLocalPosition(button.LocalPosition() + glm::vec3(0, 200, 0)); },
         {540, 1160},
         "Button"},
        {"not where it was", nullptr, {540, 960}, "Panel"},
        {"grown by its scale",
         [&] {
             // Doubled about its centre, the button spans 340 to 740, so 360 is inside; at its old
             // width it began at 440.
             button.SetLocalScale({2, 2, 1});
         },
         {360, 1160},
         "Button"},
        {"its parent moved",
         [&] { panel.SetLocalPosition(panel.LocalPosition() + glm::vec3(-100, 0, 0)); },
         {260, 1160},
         "Button"},
        {"rotated",
         [&] {
             // Still at double scale, the 400 by 200 button now stands 200 wide and 400 high about
             // (440, 1160). It reaches up to 1360, where unturned it ended at 1260.
             button.SetLocalEulerAngles({0, 0, 90});
         },
         {440, 1300},
         "Button"},
        {"unrotated, resized by its fields",
         [&] {
             // Takes the turn and the scale back first, so that the size delta alone explains the
             // result: 400 wide about 440 ends at 640, while the old 200 would have ended at 540
             // and missed 620.
             button.SetLocalEulerAngles({0, 0, 0});
             button.SetLocalScale({1, 1, 1});
             s.button.GetComponent<RectTransform>()->SetSizeDelta({400, 100});
         },
         {620, 1160},
         "Button"},
        {"re-anchored to the panel's top edge",
         [&] {
             // The panel is centred at 440 with its top edge at 660 + 600 = 1260, so the offset of
             // -50 puts the button's centre at (440, 1210).
             auto* r = s.button.GetComponent<RectTransform>();
             r->SetAnchorMin({0.5f, 1});
             r->SetAnchorMax({0.5f, 1});
             r->SetAnchoredPosition({0, -50});
         },
         {440, 1210},
         "Button"},
        {"moved to another parent, staying where it is",
         [&] { button.SetParent(&s.canvas.GetTransform()); },
         {440, 1210},
         "Button"},
        {"its old parent moving no longer moves it",
         [&] { panel.SetLocalPosition(panel.LocalPosition() + glm::vec3(300, 0, 0)); },
         {440, 1210},
         "Button"},
        {"its rectangle destroyed: it covers nothing",
         [&] { s.world.DestroyNow(*s.button.GetComponent<RectTransform>()); },
         {420, 1210},
         "Back"},
        {"the screen grew taller: what hangs from the top edge moves up, even before a frame passes",
         [&] { Screen::SetSize(1080, 2400); },
         {540, 2350},
         "Top"},
        {"the backdrop stays at the bottom", nullptr, {540, 1870}, "Back"},
    };
    // No world tick happens in this loop, so each answer has to come from a layout made on demand.
    // A step without a change looks at another pixel of the same state.
    for (const Step& step : steps) {
        if (step.change) step.change();
        EXPECT_EQ(target(step.at), step.target) << step.what;
    }
}

TEST(CanvasGroups, NestedGroupsMultiplyAlphaAndSwitchInteractionForTheirTree) {
    ScreenReset screen;
    World world;
    auto& canvas = NewCanvas(world, "Canvas");
    auto& window = Box(world, "Window", canvas, {540, 960}, {600, 600});
    auto& button = Box(world, "Button", window, {300, 300}, {200, 100});
    auto* outer = window.AddComponent<CanvasGroup>();
    auto* inner = button.AddComponent<CanvasGroup>();
    auto* image = button.GetComponent<Image>();
    image->SetColor({1, 1, 1, 0.8f});
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    // The image's own alpha and both groups multiply: 0.8 x 0.5 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->DrawnColor().a, 0.2f);
    outer->SetAlpha(7.0f);  // clamped
    // The 7 counts as 1, leaving the inner group's 0.5. The image's own 0.8 has no part in this
    // value, which covers the groups alone.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button), 0.5f);
    // A disabled group counts as a factor of 1, so its 0.5 drops out and only the clamped outer
    // group remains.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button), 1.0f);

    auto* b = button.AddComponent<Button>();
    int clicks = 0;
    b->OnClick.Subscribe([&] { ++clicks; });
    // Press and release go into one frame, and the count is read after the tick. The point is the
    // middle of the button.
    auto click = [&] {
        Input::PointerDown(0, {540, 960});
        Input::PointerUp(0, {540, 960});
        world.Tick(kDt);
    };
    click();
    EXPECT_EQ(clicks, 1);
    // The switch is on the window, not on the button, so the button must ask the groups above it.
    outer->SetInteractable(false);
    EXPECT_FALSE(b->IsInteractable());
    click();
    // A button that is not interactable still swallows the click: nothing behind it gets it.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(NameOf(EventSystem::Of(world).PointerTarget({540, 960})), "Button");
    outer->SetInteractable(true);
    // Now the other half: the group allows interaction again and the button's own flag refuses it.
    // A click needs both, as the last click shows once both are on.
    b->SetInteractable(false);
    click();
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(true);
    click();
    EXPECT_EQ(clicks, 2);
}

TEST(CanvasRouting, PointerHooksFollowPressDragAndRelease) {
    ScreenReset screen;
    World world;
    std::vector<std::string> log;
    auto& canvas = NewCanvas(world, "Canvas");
    // A covers 200 to 400 across and B 700 to 900, so the moves below are either clearly within
    // one of them or clearly from one to the other.
    auto& a = Box(world, "A", canvas, {300, 960}, {200, 200});
    auto& b = Box(world, "B", canvas, {800, 960}, {200, 200});
    a.AddComponent<PointerLog>()->log = &log;
    b.AddComponent<PointerLog>()->log = &log;
    // Empties the log, feeds the events and ticks once, so each expectation lists one frame's
    // hooks and no more. The log is returned as a copy.
    auto frame = [&](std::function<void()> feed) {
        log.clear();
        feed();
        world.Tick(kDt);
        return log;
    };
    using V = std::vector<std::string>;

    // A finger has no place before it touches, so pressing enters the element first. For the same
    // reason, lifting it ends in an exit.
    EXPECT_EQ(frame([] { Input::PointerDown(0, {300, 960}); }), (V{"A:enter", "A:down"}));
    // The move stays inside A, so neither an enter nor an exit comes with the drag.
    EXPECT_EQ(frame([] { Input::PointerMove(0, {320, 960}); }), (V{"A:drag"}));
    // Dragging off: the pressed element keeps the drags, the element below gets entered.
    EXPECT_EQ(frame([] { Input::PointerMove(0, {800, 960}); }), (V{"A:exit", "B:enter", "A:drag"}));
    // Released elsewhere: up to the pressed element, no click; the lifted finger leaves B.
    EXPECT_EQ(frame([] { Input::PointerUp(0, {800, 960}); }), (V{"A:up", "B:exit"}));
    // Down and up on one element within a frame is a click.
    EXPECT_EQ(frame([] {
                  Input::PointerDown(3, {800, 960});
                  Input::PointerUp(3, {800, 960});
              }),
              (V{"B:enter", "B:down", "B:up", "B:click", "B:exit"}));
    // Two fingers at once are routed apart.
    EXPECT_EQ(frame([] {
                  // The hooks keep the order in which the events were fed, not grouped by finger.
                  // Finger 1 is left down on purpose for the checks that follow.
                  Input::PointerDown(0, {300, 960});
                  Input::PointerDown(1, {800, 960});
                  Input::PointerUp(0, {300, 960});
              }),
              (V{"A:enter", "A:down", "B:enter", "B:down", "A:up", "A:click", "A:exit"}));
    EXPECT_EQ(NameOf(EventSystem::Of(world).PressedObject(1)), "B");
    // An element destroyed while pressed gets nothing more, and nothing fails.
    world.DestroyNow(b);
    // Finger 1 is still held here, so its release refers to an element that no longer exists.
    EXPECT_EQ(frame([] { Input::PointerUp(1, {800, 960}); }), V{});
}

TEST(CanvasRouting, APressThatMissesTheInterfaceReachesTheColliderUnderTheCamera) {
    ScreenReset screen;
    World world;
    std::vector<std::string> log;
    auto& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    // From here the screen's centre (540, 960) looks straight at the crate, which was left at the
    // origin.
    cameraObject.GetTransform().SetPosition({0, 0, -10});  // looking along +z at the origin
    cameraObject.AddComponent<Camera>();
    auto& crate = world.CreateObject("Crate");
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<PointerLog>()->log = &log;
    auto& canvas = NewCanvas(world, "Canvas");
    // Covers the bottom-left 200 by 200 pixels. The canvas has no other graphic yet, so presses
    // elsewhere miss the interface and go on to the colliders.
    auto& corner = Box(world, "Corner", canvas, {100, 100}, {200, 200});
    corner.AddComponent<PointerLog>()->log = &log;

    auto tap = [&](glm::vec2 at) {
        log.clear();
        Input::PointerDown(0, at);
        Input::PointerUp(0, at);
        world.Tick(kDt);
        return log;
    };
    using V = std::vector<std::string>;
    // A collider hears down, up and click but no enter or exit, unlike the interface element in
    // the next check.
    EXPECT_EQ(tap({540, 960}), (V{"Crate:down", "Crate:up", "Crate:click"}));
    EXPECT_EQ(tap({100, 100}), (V{"Corner:enter", "Corner:down", "Corner:up", "Corner:click", "Corner:exit"}));
    EXPECT_EQ(tap({1000, 1800}), V{});  // nothing under the ray

    // Pressed on the crate, released off it: up without a click.
    log.clear();
    // The crate keeps the pointer it was pressed with: the drag and the up reach it although the
    // ray no longer meets it. The click is left out because the release happened elsewhere.
    Input::PointerDown(0, {540, 960});
    Input::PointerMove(0, {1000, 1800});
    Input::PointerUp(0, {1000, 1800});
    world.Tick(kDt);
    EXPECT_EQ(log, (V{"Crate:down", "Crate:drag", "Crate:up"}));

    // An element covering the crate takes the press instead.
    Box(world, "Shield", canvas, {540, 960}, {100, 100});
    // The shield has no PointerLog, so an empty log means that the crate heard nothing.
    EXPECT_EQ(tap({540, 960}), V{});
}

TEST(CanvasWorldSpace, ElementsOfAWorldCanvasTakeHitsWhereTheCameraShowsThemBelowTheScreenCanvas) {
    ScreenReset screen;
    World world;
    auto& cameraObject = world.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto* camera = cameraObject.AddComponent<Camera>();
    auto& bubble = world.CreateObject("Bubble");
    bubble.GetTransform().SetPosition({2, 1, 0});
    bubble.GetTransform().SetLocalScale(glm::vec3(0.01f));  // 100 units = 1 m
    bubble.AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    auto* bubbleRect = bubble.GetComponent<RectTransform>();
    // The rectangle came with the canvas. A world canvas takes its size from these fields and not
    // from the screen; at a scale of 0.01 it is 1 m wide, and the icon fills it.
    bubbleRect->SetSizeDelta({100, 100});
    auto& icon = Box(world, "Icon", bubble, {50, 50}, {100, 100});

    EXPECT_EQ(bubble.GetTransform().Position(), glm::vec3(2, 1, 0));  // a world canvas is where it was put
    // The expected pixel comes from the camera's own projection, so the test does not depend on
    // its field of view.
    const glm::vec2 shown(camera->WorldToScreenPoint({2, 1, 0}));
    auto& events = EventSystem::Of(world);
    EXPECT_EQ(NameOf(events.PointerTarget(shown)), "Icon");
    const auto r = icon.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.Center().x, shown.x, 0.5f);
    EXPECT_NEAR(r.Center().y, shown.y, 0.5f);
    // One full width to the right of the centre is half a width beyond the edge, and nothing else
    // is there to be hit.
    EXPECT_EQ(NameOf(events.PointerTarget(shown + glm::vec2(r.Size().x, 0))), "(none)");

    // Made later and sorted lower than the bubble, yet it must win at the same pixel, because
    // screen canvases are asked before world canvases.
    auto& screenCanvas = NewCanvas(world, "Hud");
    screenCanvas.GetComponent<Canvas>()->SetSortingOrder(-5);  // order only sorts canvases of one kind
    Box(world, "Hud panel", screenCanvas, shown, {50, 50});
    EXPECT_EQ(NameOf(events.PointerTarget(shown)), "Hud panel");

    cameraObject.GetTransform().SetPosition({0, 0, 10});  // now behind the camera
    // The camera still looks along +z, so from z = 10 the bubble at z = 0 lies behind it. The
    // rectangle must follow the camera's move and shrink to nothing, not keep the last visible one
    // or a mirrored one.
    EXPECT_EQ(icon.GetComponent<RectTransform>()->ScreenRect().Size(), glm::vec2(0.0f));
}

TEST(CanvasControls, DropdownOpensChoosesAndCloses) {
    ScreenReset screen;
    World world;
    auto& canvas = NewCanvas(world, "Canvas");
    auto& other = Box(world, "Other", canvas, {900, 200}, {100, 100});
    // Stands well away from the list and its rows and counts its clicks, to show whether a press
    // that closes the list also reaches what lies below.
    auto* otherButton = other.AddComponent<Button>();
    int otherClicks = 0;
    otherButton->OnClick.Subscribe([&] { ++otherClicks; });
    auto& list = Box(world, "List", canvas, {540, 1500}, {400, 100});  // rows centred at y 1400, 1300, 1200
    // Made without an image, as its Text is the graphic. The drop-down is not told about it until
    // near the end of the test.
    auto& caption = Box(world, "Caption", list, {200, 50}, {400, 100}, false);
    auto* captionText = caption.AddComponent<Text>();
    auto* dropdown = list.AddComponent<Dropdown>();
    std::vector<int> changes;
    dropdown->OnValueChanged.Subscribe([&](int v) { changes.push_back(v); });

    auto tap = [&](glm::vec2 at) {
        Input::PointerDown(0, at);
        Input::PointerUp(0, at);
        world.Tick(kDt);
    };
    tap({540, 1500});
    EXPECT_FALSE(dropdown->IsExpanded());  // nothing to choose from
    dropdown->AddOptions({"Level 0", "Level 1", "Level 2"});
    // The first option becomes the value and the caption by itself. That raises no change, as the
    // later check for a list holding just 2 confirms.
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(dropdown->Caption(), "Level 0");

    tap({540, 1500});
    // Asserts because the next tap lands on a row that is there only while the list is open.
    ASSERT_TRUE(dropdown->IsExpanded());
    tap({540, 1200});  // the third row
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});

    // An open list takes the press that closes it: the button under it gets nothing.
    tap({540, 1500});
    // Outside the list but on the other button. The same tap made again with the list closed does
    // count, so it was the open list that took this one.
    tap({900, 200});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(dropdown->Value(), 2);
    tap({900, 200});
    EXPECT_EQ(otherClicks, 1);

    // Choosing the chosen row, clamping and silent changes raise nothing.
    tap({540, 1500});
    // The third row is already the value, 2, so the list closes without a notice.
    tap({540, 1200});
    dropdown->SetValue(9);  // clamped to 2: no change
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(changes, std::vector<int>{2});
    // The silent change left the value at 0, so 1 is a real change and is reported.
    dropdown->SetValue(1);
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
    EXPECT_EQ(captionText->GetText(), "");  // not told about its text yet
    // The current caption is written to the text at once, without waiting for the next change.
    dropdown->SetCaptionText(captionText);
    EXPECT_EQ(captionText->GetText(), "Level 1");
    dropdown->ClearOptions();
    EXPECT_EQ(captionText->GetText(), "");
    // The value falls back from 1 to 0 and the caption empties, yet no change is raised: the list
    // of changes below still ends with 1.
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(dropdown->Caption(), "");
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST(CanvasControls, ImageFillIsClampedAndElementsGetTheirRectangle) {
    ScreenReset screen;
    World world;
    auto& canvas = NewCanvas(world, "Canvas");
    auto& bar = world.CreateObject("Bar", &canvas.GetTransform());
    auto* image = bar.AddComponent<Image>();
    ASSERT_NE(image->GetRectTransform(), nullptr);  // added with the image
    // Pairs of the amount given and the amount kept: values within 0 to 1 stay as they are, those
    // outside go to the nearer end. The exact comparison works because none of these numbers needs
    // rounding.
    for (auto [given, kept] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}}) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->FillAmount(), kept) << given;
    }
    EXPECT_TRUE(image->IsDrawn());
    // The image itself stays enabled; it stops being drawn because its canvas is not.
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(image->IsDrawn());
    auto& loose = world.CreateObject("Loose");  // on no canvas
    EXPECT_FALSE(loose.AddComponent<Image>()->IsDrawn());
}

TEST(CanvasFields, ValuesNoCanvasCanHaveAreRefusedAtLoad) {
    // Each pair holds one field as it stands in the file and the message after the component's
    // path. Array entries are named with their index, so the bad half of the resolution is pointed
    // out. The value 1e39 is a valid number in JSON but above the largest float, about 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {R"("_referenceResolution": [0, 0])", "fields._referenceResolution[0]: must be greater than 0, got 0"},
        {R"("_referenceResolution": [1080, -1920])",
         "fields._referenceResolution[1]: must be greater than 0, got -1920"},
        {R"("_renderMode": 99)",
         "fields._renderMode: 99 names no CanvasRenderMode (one of: ScreenSpaceOverlay = 0, "
         "WorldSpace = 1)"},
        {R"("_scaleMode": -1)",
         "fields._scaleMode: -1 names no CanvasScaleMode (one of: ConstantPixelSize = 0, "
         "ScaleWithScreenSize = 1)"},
        {R"("_scaleFactor": 0)", "fields._scaleFactor: must be greater than 0, got 0"},
        {R"("_matchWidthOrHeight": 1e39)", "fields._matchWidthOrHeight: 1e+39 is out of range for float"},
    };
    for (const auto& [fields, expected] : cases) {
        // Wraps the field in the smallest template with one Canvas, which is why each message
        // starts at components[0].
        const std::string text =
            std::string(R"({"name": "UI", "components": [{"type": "Canvas", "fields": {)") + fields + "}}]}";
        try {
            Template::Parse(text, "ui.json");
            // Reached when Parse returns, meaning the bad value was accepted. The loop goes on, so
            // one run shows every field that slips through.
            ADD_FAILURE() << fields << " loads";
        } catch (const AssetError& e) {
            // Compares the whole message, as the file name, the path and the value are what lets
            // someone find the mistake in their file.
            EXPECT_EQ(std::string(e.what()), std::string("ui.json: components[0].") + expected);
        }
    }
}

}  // namespace canvas_test
