/*
 * Covers two station parts: a queue of characters that announces its head whenever someone leaves,
 * and a bin whose heap empties itself into the resource pool. The queue tests collect the
 * announced heads in a list and compare it after each leave. The bin test moves resources from a
 * carried heap into the bin over many frames and compares the added and removed kinds.
 */
#include "characters/Character.h"
#include "stations/LiveQueue.h"
#include "stations/Trash.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace queue_and_trash_test {

using resources_fixture::Kind;

// The world is declared before the characters because their initializers call Make, which creates
// objects in it.
struct LiveQueueTest : ::testing::Test {
    platform::World world;
    Character* a = Make("A");
    Character* b = Make("B");
    Character* c = Make("C");
    LiveQueue queue;
    std::vector<Character*> heads;  // OnLeave's arguments

    LiveQueueTest() {
        queue.OnLeave.Subscribe([this](Character* head) { heads.push_back(head); });
    }
    Character* Make(const char* name) { return world.CreateObject(name).AddComponent<Character>(); }
};

TEST_F(LiveQueueTest, EmptyQueueHasNoHeadOrTail) {
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetFirst(), nullptr);
    EXPECT_EQ(queue.GetLast(), nullptr);
    queue.Leave(a);
    EXPECT_EQ(heads, std::vector<Character*>{nullptr}) << "a leave is announced even when nobody left";
}

// Each leave removes the first occurrence of the character, if any, and announces the new head.
TEST_F(LiveQueueTest, LeaveAnnouncesTheHeadLeftBehind) {
    struct Step {
        const char* what;
        Character* leaving;
        Character* head;
        Character* first;
        Character* last;
    };
    queue.Add(a);
    queue.Add(b);
    queue.Add(a);
    queue.Add(c);
    EXPECT_EQ(queue.GetFirst(), a);
    EXPECT_EQ(queue.GetLast(), c);
    // The queue starts as A B A C. The steps leave B A C, then the same again for the stranger,
    // then B C, then B, then nothing. The head is announced even when it has not changed.
    const std::vector<Step> steps = {
        {"the head, first of its two places", a, b, b, c},
        {"absent from the queue", Make("Stranger"), b, b, c},
        {"the middle", a, b, b, c},
        {"the tail", c, b, b, b},
        {"the only one", b, nullptr, nullptr, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared for each step, so the comparison also proves that a leave announces exactly
        // once.
        heads.clear();
        queue.Leave(s.leaving);
        EXPECT_EQ(heads, std::vector<Character*>{s.head});
        EXPECT_EQ(queue.GetFirst(), s.first);
        EXPECT_EQ(queue.GetLast(), s.last);
    }
    EXPECT_TRUE(queue.IsEmpty());
}

using TrashTest = resources_fixture::ResourcesTest;

// Whatever lands in the bin is taken out again at once and is free in the pool; the heap raises
// Removed for it and never holds it at the end of a frame.
TEST_F(TrashTest, EveryResourceThrownInGoesBackToThePool) {
    // The pool must exist before the static ResourcesPool::Get calls below.
    MakePool();
    auto& bin = Spawn(R"({"name": "Trash", "components": [{"type": "Trash", "fields": {"_heap": {"ref": "heap"}}}],
        "children": [{"name": "Heap", "components": [{"type": "Heap", "id": "heap"}]}]})");
    Trash& trash = *bin.GetComponent<Trash>();
    ASSERT_NE(trash.Heap(), nullptr);
    Heap& heap = *trash.Heap();
    EXPECT_FLOAT_EQ(trash.ActionDelay(), 2.0f);
    Heap& carried = MakeHeap("{}", {4, 0, 0});
    std::vector<Resource*> thrown = {ResourcesPool::Get(Kind::Sugar), ResourcesPool::Get(Kind::Caramel),
                                     ResourcesPool::Get(Kind::Money)};
    for (Resource* r : thrown) r->GoTo(carried);
    std::vector<Kind> added, removed;
    heap.Added.Subscribe([&](Kind k) { added.push_back(k); });
    heap.Removed.Subscribe([&](Kind k) { removed.push_back(k); });
    world.Tick(0.1f);  // the bin's first frame

    for (int i = 0; i < 40; ++i) {
        TickWith(0.1f, [&] {
            Resource* item = nullptr;
            // Tries to throw one resource every third frame. The item is used only if the carried
            // heap handed one over, so the tries after the last one do nothing. The 40 frames of
            // 0.1 s give the flights time to land.
            if (i % 3 == 0 && carried.GetResource(item)) item->FlyToParabolic(heap);
        });
        EXPECT_EQ(heap.RealCount(), 0) << "frame " << i;
        EXPECT_TRUE(heap.Resources().empty()) << "frame " << i;
    }
    // The carried heap gives back the last resource put in first, so Sugar, Caramel, Money arrive
    // in reverse.
    const std::vector<Kind> order = {Kind::Money, Kind::Caramel, Kind::Sugar};
    EXPECT_EQ(added, order);
    EXPECT_EQ(removed, order);
    EXPECT_EQ(heap.GoalCount(), 0);
    for (Resource* r : thrown) {
        EXPECT_FALSE(r->GetObject().ActiveInHierarchy()) << r->Name();
        EXPECT_EQ(r->LyingIn(), nullptr) << r->Name();
    }
    // The object that was Sugar comes back for a Honey request: free resources are reused whatever
    // kind they had.
    EXPECT_EQ(ResourcesPool::Get(Kind::Honey), thrown[0]) << "the first made is the first free one";
}

}  // namespace queue_and_trash_test
