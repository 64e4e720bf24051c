// WowTools::GetTouchID: the finger behind a pointer event, found among the current touches.

#include "flow/base/WowTools.h"

#include "platform/canvas/Input.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(WowToolsTouch, GetTouchIDFindsTheFirstTouchAtTheEventsPositionElseKeepsTheEventsId) {
    World world;
    Input::PointerDown(4, {100, 200});
    Input::PointerDown(6, {300, 400});
    Input::PointerDown(9, {300, 400});  // a second finger on the same pixel
    Input::PointerDown(2, {1, 1});
    world.Tick(1.0f / 60.0f);

    struct Case {
        glm::vec2 position;
        int pointerId;
        int expected;
    };
    const Case cases[] = {
        {{100, 200}, 0, 4},     {{300, 400}, 0, 6},  // the first of two matching touches
        {{1.000005f, 1}, 0, 2},                      // squared distance 2.5e-11: the same place
        {{1.00002f, 1}, 7, 7},                       // squared distance 4e-10: another place, so the event's own id
        {{500, 500}, -1, -1},
    };
    for (const Case& c : cases) {
        PointerEventData e;
        e.position = c.position;
        e.pointerId = c.pointerId;
        EXPECT_EQ(WowTools::GetTouchID(e), c.expected) << c.position.x << ", " << c.position.y;
    }
}
