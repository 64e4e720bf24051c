/*
 * Awaits the shared wait objects of Waiters from two overlapping routines in one world. Each
 * routine records when it resumes, and the recorded times show that every wait runs from its own
 * start although both routines use the same objects.
 */
#include "flow/base/Waiters.h"

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace waiters_test {

using platform::Routine;

struct Host : platform::Component {};

struct Step {
    std::string wait;
    std::int64_t frame;
    double time;
};

// Waits on the shared objects in turn, noting the frame and game time at each resume.
Routine UseEveryWaiter(platform::World* world, std::vector<Step>* steps) {
    co_await Waiters::halfSecond;
    steps->push_back({"halfSecond", world->FrameCount(), world->GameTime()});
    co_await Waiters::second;
    steps->push_back({"second", world->FrameCount(), world->GameTime()});
    co_await Waiters::fixedUpdate;
    steps->push_back({"fixedUpdate", world->FrameCount(), world->GameTime()});
}

TEST(Waiters, SharedWaitsResumeAfterTheirTimeOrTheNextPhysicsStep) {
    platform::World world;
    // Equal to the tick length below, so the next physics step falls in the next frame.
    world.SetFixedDeltaTime(0.1f);
    auto* host = world.CreateObject("host").AddComponent<Host>();
    std::vector<Step> first, second;
    host->StartRoutine(UseEveryWaiter(&world, &first));
    world.Tick(0.1f);
    // A second routine awaits the same objects while the first is still waiting.
    host->StartRoutine(UseEveryWaiter(&world, &second));
    // 2.5 s in all, enough for the later routine, which needs about 0.5 + 1.0 + 0.1 s.
    for (int i = 0; i < 25; ++i) world.Tick(0.1f);

    for (const auto* steps : {&first, &second}) {
        ASSERT_EQ(steps->size(), 3u);
        EXPECT_EQ((*steps)[0].wait, "halfSecond");
        EXPECT_EQ((*steps)[1].wait, "second");
        EXPECT_EQ((*steps)[2].wait, "fixedUpdate");
    }
    // The second routine was started after one tick of 0.1 s.
    const double start[] = {0.0, 0.1};
    const std::vector<Step>* runs[] = {&first, &second};
    for (int r = 0; r < 2; ++r) {
        const auto& s = *runs[r];
        // A routine resumes on a frame, so a wait may run over by one tick of 0.1 s; the other
        // 0.01 allows for rounding.
        EXPECT_NEAR(s[0].time - start[r], 0.5, 0.11) << r;
        EXPECT_NEAR(s[1].time - s[0].time, 1.0, 0.11) << r;
        EXPECT_EQ(s[2].frame, s[1].frame + 1) << "the physics step of the next frame";
    }
}

}  // namespace waiters_test
