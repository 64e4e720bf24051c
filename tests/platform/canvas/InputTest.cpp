// Input: touches through their phases, the primary pointer, keys and the two movement axes, and
// the on-screen floating joystick.

#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace platform;

namespace input_test {

// These tests feed pointer, key and stick events into the static Input interface, advance a World
// by one frame and read back what that frame shows. A tick has to stand between feeding and
// reading, because fed events do not appear until the next frame begins. Input's state is shared
// rather than owned by one World, and constructing a World clears it, so a test starts from an
// idle state. The joystick tests add a small canvas hierarchy and follow the same events through
// to the ring, the handle and the reported direction.
struct InputTest : ::testing::Test {
    World world;
    void Tick() { world.Tick(1.0f / 60.0f); }
    // Phases come out in the order Input lists the touches, so comparing the whole vector checks
    // count, order and phase together.
    static std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (const Touch& t : Input::Touches()) out.push_back(t.phase);
        return out;
    }
};

using P = std::vector<TouchPhase>;

TEST_F(InputTest, TouchesGoThroughTheirPhasesOneFrameAtATime) {
    Input::PointerDown(4, {100, 200});
    EXPECT_EQ(Input::TouchCount(), 0) << "fed input waits for the next frame";
    Tick();
    ASSERT_EQ(Phases(), (P{TouchPhase::Began}));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));

    // Movement is measured from the position of the last frame: x goes 100, 110, 130 and y goes
    // 200, 200, 190, which gives (30, -10). Finger 7 goes down in the same frame and is listed
    // after the finger already held.
    Input::PointerMove(4, {110, 200});
    Input::PointerMove(4, {130, 190});
    Input::PointerDown(7, {900, 900});
    Tick();
    ASSERT_EQ(Phases(), (P{TouchPhase::Moved, TouchPhase::Began}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10)) << "the frame's moves add up";
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);

    // With nothing fed, a held finger turns Stationary and its delta falls back to zero instead of
    // keeping the last movement.
    Tick();
    EXPECT_EQ(Phases(), (P{TouchPhase::Stationary, TouchPhase::Stationary}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));

    // The lift position differs from the last move at (130, 190), so the check below shows that an
    // Ended touch carries the position given to PointerUp.
    Input::PointerUp(4, {140, 190});
    Tick();
    ASSERT_EQ(Phases(), (P{TouchPhase::Ended, TouchPhase::Stationary}));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(140, 190));
    // Once finger 4 is dropped, finger 7 slides from index 1 to index 0. An index therefore
    // identifies a touch for one frame only, and fingerId is what follows a finger across frames.
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1) << "a lifted finger is gone the frame after";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

    // A tap within one frame shows as a touch that began and ended: it is listed as ended.
    Input::PointerDown(2, {5, 5});
    // Finger 7 is still held from before, which is why a Stationary touch precedes the tap. Began
    // is never visible for finger 2, so code that waits for Began alone would miss such a tap.
    Input::PointerUp(2, {5, 5});
    Tick();
    EXPECT_EQ(Phases(), (P{TouchPhase::Stationary, TouchPhase::Ended}));
}

TEST_F(InputTest, ThePrimaryPointerWentDownOnlyInItsFrameAndOnlyForTheFirstFinger) {
    struct Step {
        const char* what;
        // A lambda without captures converts to a plain function pointer, which suffices here
        // because Input's functions are static.
        void (*feed)();
        bool wentDown;
        glm::vec2 position;
    };
    // The steps build on one another: each begins with the fingers the earlier ones left down, so
    // reordering or removing one changes what the later ones mean. The position keeps its last
    // value when nothing is held.
    const Step steps[] = {
        {"nothing yet", [] {}, false, {0, 0}},
        {"first finger down",
         [] {
             Input::PointerDown(0, {10, 20});
         },
         true,
         {10, 20}},
        {"held", [] {}, false, {10, 20}},
        {"a second finger does not count",
         [] {
             Input::PointerDown(1, {500, 500});
         },
         false,
         {10, 20}},
        {"the primary finger moves",
         [] {
             Input::PointerMove(0, {15, 25});
         },
         false,
         {15, 25}},
        {"lifting the first leaves the second",
         [] {
             // Finger 1 is still down but is not promoted to primary, so the position stays at
             // (15, 25) even when finger 1 moves in the next step.
             Input::PointerUp(0, {15, 25});
         },
         false,
         {15, 25}},
        {"the second is no primary finger",
         [] {
             Input::PointerMove(1, {600, 600});
         },
         false,
         {15, 25}},
        {"all up",
         [] {
             Input::PointerUp(1, {600, 600});
         },
         false,
         {15, 25}},
        {"a new first finger",
         [] {
             // Finger 3 can become primary because every other finger has been lifted by now.
             Input::PointerDown(3, {1000, 1900});
         },
         true,
         {1000, 1900}},
        {"mouse button after the finger lifts",
         [] {
             // Both events fall in one frame. Pointer -1 is the mouse button, and its press counts
             // as a new primary press although the finger was released only in this same frame.
             Input::PointerUp(3, {1000, 1900});
             Input::PointerDown(-1, {70, 80});
         },
         true,
         {70, 80}},
    };
    for (const Step& s : steps) {
        s.feed();
        Tick();
        EXPECT_EQ(Input::PrimaryPointerDown(), s.wentDown) << s.what;
        EXPECT_EQ(Input::PrimaryPointerPosition(), s.position) << s.what;
    }
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::MousePosition(), glm::vec2(70, 80));
    // Finger 3 is still listed as Ended in the loop's last frame. One more tick removes it, so
    // that a count of zero speaks for the held mouse alone.
    Tick();
    EXPECT_EQ(Input::TouchCount(), 0) << "the mouse is no touch";
    EXPECT_TRUE(Input::GetMouseButton());
}

TEST_F(InputTest, KeysAndTheStickFeedTheSameTwoAxes) {
    struct Case {
        std::vector<const char*> keys;
        glm::vec2 stick;
        float horizontal, vertical;
    };
    // Each axis adds the keys' push to the stick and clamps the sum: "a" with 0.25 gives -1 + 0.25
    // = -0.75, while "d" with 0.5 would give 1.5 and reads 1.
    const Case cases[] = {
        {{}, {0, 0}, 0, 0},
        {{"w"}, {0, 0}, 0, 1},
        {{"a"}, {0, 0}, -1, 0},
        {{"s", "d"}, {0, 0}, 1, -1},
        {{"up", "right"}, {0, 0}, 1, 1},
        {{"left", "d"}, {0, 0}, 0, 0},       // opposite keys cancel
        {{"w", "up"}, {0, 0}, 0, 1},         // two keys of one direction are one push
        {{}, {0.25f, -0.5f}, 0.25f, -0.5f},  // the stick alone
        {{"d"}, {0.5f, 0}, 1, 0},            // clamped to [-1, 1]
        {{"a"}, {0.25f, 0}, -0.75f, 0},
        {{}, {3, -3}, 1, -1},  // the stick itself is clamped
    };
    for (const Case& c : cases) {
        // The World has to be constructed before the keys and stick are set, since its
        // construction would wipe them. It also stops one case's keys from leaking into the next.
        World fresh;  // nothing held
        for (const char* k : c.keys) Input::SetKey(k, true);
        Input::SetStickAxes(c.stick);
        fresh.Tick(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(Input::Horizontal(), c.horizontal) << c.keys.size() << " keys, stick " << c.stick.x;
        EXPECT_FLOAT_EQ(Input::Vertical(), c.vertical) << c.keys.size() << " keys, stick " << c.stick.y;
    }

    // GetKeyDown and GetKeyUp are true for the single frame of the change, while GetKey reports
    // the held state. The extra tick after each change shows the edge going away.
    Input::SetKey("space", true);
    Tick();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("space"));
    Tick();
    EXPECT_FALSE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("space"));
    Input::SetKey("space", false);
    Tick();
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKey("space"));
    Tick();
    EXPECT_FALSE(Input::GetKeyUp("space"));
}

TEST_F(InputTest, MisusedInputIsReportedAndIgnored) {
    // The capture has to exist before the faulty calls so that their messages are caught.
    CaptureLog log;
    Input::SetKey("W", true);
    Input::PointerMove(2, {1, 1});
    Input::PointerUp(3, {1, 1});
    Input::PointerDown(-7, {1, 1});
    Input::PointerDown(0, {1, 1});
    // The second press of a finger already down is dropped whole, so the touch keeps the first
    // position, (1, 1).
    Input::PointerDown(0, {2, 2});
    Tick();
    EXPECT_TRUE(log.Contains("\"W\" is not a key name"));
    EXPECT_TRUE(log.Contains("finger 2 moved without being down"));
    EXPECT_TRUE(log.Contains("finger 3 went up without being down"));
    EXPECT_TRUE(log.Contains("pointer -7 is neither a finger"));
    EXPECT_TRUE(log.Contains("finger 0 went down while already down"));
    EXPECT_FALSE(Input::GetKey("W"));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(1, 1));
}

TEST_F(InputTest, ANewWorldStartsWithNothingPressed) {
    Input::PointerDown(0, {1, 1});
    Input::SetKey("w", true);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The reset happens on construction, without a tick, and even while the fixture's own World is
    // still alive.
    World next;
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetKey("w"));
    EXPECT_EQ(Input::Vertical(), 0.0f);
}

// A joystick over the lower half of a 1080x1920 screen, with a background ring and a handle.
struct JoystickTest : ::testing::Test {
    World world;
    Joystick* stick = nullptr;
    SceneObject* background = nullptr;
    SceneObject* handle = nullptr;
    std::vector<Joystick*> created;
    // Subscribing in a member initializer puts the connection in place before the constructor body
    // adds the Joystick. It is declared after created, so it is destroyed first and the callback
    // cannot reach a dead vector.
    ScopedConnection onCreated = Joystick::OnCreated().Subscribe([this](Joystick& j) { created.push_back(&j); });

    JoystickTest() {
        Screen::SetSize(1080, 1920);
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& area = world.CreateObject("Area", &canvas.GetTransform());
        auto* r = area.AddComponent<RectTransform>();
        // These anchors with a zero size delta stretch the area over the full width and from y = 0
        // to y = 960, which decides which presses below count as inside.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 0.5f});
        r->SetSizeDelta({0, 0});
        background = &world.CreateObject("Background", &area.GetTransform());
        background->AddComponent<Image>();
        // The handle is a child of the background, so moving the ring carries the handle along.
        handle = &world.CreateObject("Handle", &background->GetTransform());
        handle->AddComponent<Image>();
        stick = area.AddComponent<Joystick>();
        stick->SetBackground(background->GetComponent<RectTransform>());
        stick->SetHandle(handle->GetComponent<RectTransform>());
    }
    // The screen size outlives the fixture, and one test changes it, so it is put back for
    // whichever test runs next.
    ~JoystickTest() override { Screen::SetSize(1080, 1920); }
    void Tick() { world.Tick(1.0f / 60.0f); }
    glm::vec2 Pos(SceneObject* o) const { return glm::vec2(o->GetTransform().Position()); }
};

TEST_F(JoystickTest, FloatsWhereTheFingerGoesDownAndFollowsItWithinItsRange) {
    EXPECT_EQ(created, std::vector<Joystick*>{stick}) << "announced on creation";
    EXPECT_FALSE(background->ActiveSelf()) << "hidden at rest";
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));

    // The ring's centre jumps to the press, so the press itself is no push and the direction stays
    // zero until the finger moves.
    Input::PointerDown(0, {300, 400});
    Tick();
    ASSERT_TRUE(stick->IsHeld());
    EXPECT_TRUE(background->ActiveSelf());
    EXPECT_EQ(Pos(background), glm::vec2(300, 400));
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));

    struct Case {
        glm::vec2 finger, axes, handleAt;
    };
    // The offset from the press at (300, 400) is divided by a range of 100. For (600, 800) the
    // offset is (300, 400) with length 500, so the direction is (0.6, 0.8) and the handle stops
    // 100 away, at (360, 480).
    const Case cases[] = {
        {{350, 400}, {0.5f, 0}, {350, 400}},
        {{300, 300}, {0, -1}, {300, 300}},
        {{600, 800}, {0.6f, 0.8f}, {360, 480}},  // beyond the range: full push toward the finger
        {{300, 1500}, {0, 1}, {300, 500}},       // outside the area, still the same finger
    };
    for (const Case& c : cases) {
        Input::PointerMove(0, c.finger);
        Tick();
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f) << c.finger.x << ", " << c.finger.y;
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f) << c.finger.x << ", " << c.finger.y;
        EXPECT_NEAR(Pos(handle).x, c.handleAt.x, 1e-3f);
        EXPECT_NEAR(Pos(handle).y, c.handleAt.y, 1e-3f);
    }
    EXPECT_EQ(Pos(background), glm::vec2(300, 400)) << "the background stays where the press was";

    // A second finger neither moves nor releases it.
    Input::PointerDown(1, {800, 200});
    Input::PointerMove(1, {900, 200});
    Input::PointerUp(1, {900, 200});
    Tick();
    // The full upward push from the last case is still in force, which shows that finger 1's whole
    // press, move and lift left the stick alone.
    EXPECT_EQ(stick->Direction(), glm::vec2(0, 1));

    Input::PointerUp(0, {300, 1500});
    Tick();
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f)) << "0 at rest";
    EXPECT_FALSE(background->ActiveSelf());

    // A press above the area does not start it.
    Input::PointerDown(0, {540, 1500});
    // The press at y = 1500 lies above the area's top edge at 960. The area limits where a press
    // may start, not where a held finger may go.
    Tick();
    EXPECT_FALSE(stick->IsHeld());
}

TEST_F(JoystickTest, KeysAndTheStickDriveItWhileNoFingerDoesAndTheDeadZoneReadsZero) {
    Input::SetKey("d", true);
    Input::SetKey("up", true);
    Tick();
    // Two keys give (1, 1), longer than 1, whereas a finger's direction is limited to length 1.
    EXPECT_EQ(stick->Direction(), glm::vec2(1, 1));
    Input::SetKey("d", false);
    Input::SetKey("up", false);
    Input::SetStickAxes({-0.5f, 0.25f});
    Tick();
    EXPECT_EQ(stick->Direction(), glm::vec2(-0.5f, 0.25f));

    // A finger takes over from the keys and the stick.
    stick->SetDeadZone(0.2f);
    // The stick axes from above are still set, so the zero expected below also proves that a held
    // finger replaces them instead of adding to them.
    Input::PointerDown(0, {300, 400});
    Input::PointerMove(0, {315, 400});
    Tick();
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f)) << "0.15 of the range is inside the dead zone";
    // 30 of 100 reads as 0.3, the plain fraction. Past the dead zone the value is not stretched to
    // start from zero, which would give (0.3 - 0.2) / 0.8 = 0.125.
    Input::PointerMove(0, {330, 400});
    Tick();
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-5f);

    // Deactivating the joystick lets go of the finger.
    stick->GetObject().SetActive(false);
    // The release is immediate; no tick runs between deactivating the object and this check.
    EXPECT_FALSE(stick->IsHeld());
}

TEST_F(JoystickTest, TheRangeIsInCanvasUnitsScaledToTheScreen) {
    Screen::SetSize(540, 960);  // scale 0.5: a full push is 50 pixels
    Tick();
    Input::PointerDown(0, {100, 100});
    // 25 pixels out of 50 is half a push. A range left unscaled at 100 pixels would read 0.25.
    Input::PointerMove(0, {125, 100});
    Tick();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
}

}  // namespace input_test
