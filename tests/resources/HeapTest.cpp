/*
 * Runs heaps through the life of their resources: announced, in flight, landed, taken or cleared.
 * Heaps are built from JSON fields, resources reach them by flight or directly, and ticking the
 * world moves the flights along. The tests then compare the counts, the stacking positions and the
 * Removed events. A plain heap stacks a column and CubicHeap a grid, both placing resources in
 * local coordinates. The last test covers the component that holds a heap between two hands.
 */
#include "platform/core/Transform.h"
#include "resources/CubicHeap.h"
#include "resources/HeroHeapStabilizer.h"
#include "resources/Requirement.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace heap_test {

using resources_fixture::Kind;
using HeapTest = resources_fixture::ResourcesTest;

// Goal counts every resource announced (flying or landed) less those taken; real counts landed ones.
TEST_F(HeapTest, CountsComingAndPresentResources) {
    struct Step {
        const char* what;
        int goal, real;
    };
    Heap& heap = MakeHeap(R"({"_maxCount": 2})", {2, 0, 0});
    std::vector<Resource*> items;
    for (int i = 0; i < 3; ++i) items.push_back(&MakeResource(sugar));  // four frames of flight
    Resource* taken = nullptr;
    // Besides the two counts, this checks that Resources() holds landed resources only, since its
    // size has to follow the real count and not the goal.
    auto expect = [&](const Step& s) {
        EXPECT_EQ(heap.GoalCount(), s.goal) << s.what;
        EXPECT_EQ(heap.RealCount(), s.real) << s.what;
        EXPECT_EQ(static_cast<int>(heap.Resources().size()), heap.RealCount()) << s.what;
    };
    // Both kinds of flight are counted in the goal as soon as they start, before anything has
    // moved into the heap.
    TickWith(0.25f, [&] {
        items[0]->FlyTo(heap);
        items[1]->FlyToParabolic(heap);
    });
    expect({"two flights started", 2, 0});
    EXPECT_TRUE(heap.IsRealEmpty());
    EXPECT_FALSE(heap.IsGoalEmpty());
    // Residual is capacity less landed resources: 2 - 0 here, although two are already on their
    // way.
    EXPECT_EQ(heap.Residual(), 2);
    // Three more ticks of 0.25 bring both to the goal, but landing takes a fourth, so reaching the
    // position does not yet raise the real count.
    for (int i = 0; i < 3; ++i) world.Tick(0.25f);
    expect({"at the goal, not landed", 2, 0});
    world.Tick(0.25f);
    expect({"both landed", 2, 2});
    EXPECT_TRUE(heap.IsRealFull());
    EXPECT_TRUE(heap.FilledUp());
    TickWith(0.25f, [&] { items[2]->FlyTo(heap); });
    expect({"a third on its way: over capacity is accepted", 3, 2});
    // Only a landed resource can be taken. It lowers both counts by one, goal 3 to 2 and real 2 to
    // 1, and the later landing raises only the real one.
    ASSERT_TRUE(heap.GetResource(taken));
    expect({"top taken while the third flies", 2, 1});
    for (int i = 0; i < 4; ++i) world.Tick(0.25f);
    expect({"third landed", 2, 2});
    heap.Clear();
    expect({"cleared", 0, 0});
    EXPECT_TRUE(heap.IsGoalEmpty());
}

TEST_F(HeapTest, ClearRaisesRemovedMoneyOnceAndKeepsCountingFlightsUnderWay) {
    // The pool has to exist before ResourcesPool::Get is called.
    MakePool();
    Heap& heap = MakeHeap("{}", {3, 0, 0});
    std::vector<Kind> removed;
    heap.Removed.Subscribe([&](Kind k) { removed.push_back(k); });
    ResourcesPool::Get(Kind::Honey)->GoTo(heap);
    ResourcesPool::Get(Kind::Honey)->GoTo(heap);
    Resource* flying = ResourcesPool::Get(Kind::Honey);
    TickWith(0.1f, [&] { flying->FlyTo(heap); });
    // At this point two have landed and one is flying, so the goal count is 3 and the real count
    // 2; clearing takes 2 off both.
    heap.Clear();
    // Two honeys went, yet there is a single event and its kind is Money, so a listener cannot
    // tell from it what was cleared or how much.
    EXPECT_EQ(removed, std::vector<Kind>{Kind::Money});
    EXPECT_EQ(heap.RealCount(), 0);
    EXPECT_FLOAT_EQ(heap.LastY(), 0.0f);
    // The one still flying stays counted as coming, so GoalCount - RealCount stays the flights.
    EXPECT_EQ(heap.GoalCount(), 1);
    // Ten ticks of 0.1 let the flight finish. Landing moves the resource from coming to present,
    // so the goal count stays at 1.
    for (int i = 0; i < 10; ++i) world.Tick(0.1f);
    EXPECT_EQ(heap.RealCount(), 1);
    EXPECT_EQ(heap.GoalCount(), 1);
    EXPECT_EQ(heap.Resources(), std::vector<Resource*>{flying});
    // Sugar is asked for and the object still named Honey_0 comes back, so a freed object is
    // reused across kinds.
    EXPECT_EQ(ResourcesPool::Get(Kind::Sugar)->Name(), "Honey_0") << "the cleared ones are free";
}

TEST_F(HeapTest, ColumnStacksByHeightAndClosesGapsWhenTakingByKind) {
    struct Case {
        const char* take;  // "Honey": by kind; "[Sugar]": lowest of the kinds; "Sugar": highest; "top"
        int takenIndex;
        std::vector<float> heightsLeft;  // local y of what stays, bottom first
        float lastY;
        int removedIndex;
    };
    // The column starts with heights 1, 2, 1 at y 0, 1, 3 and LastY 4. Taking the honey drops the
    // upper sugar from 3 to 1 and LastY to 4 - 2 = 2. Taking the lowest sugar moves the others
    // from 1 and 3 to 0 and 2, and LastY becomes 3. For "top" the removed index reads 0 although
    // slot 2 was taken, so it tells the slot only after a take by kind.
    const Case cases[] = {
        {"Honey", 1, {0, 1}, 2, 1},           {"Sugar", 2, {0, 1}, 3, 2}, {"[Sugar]", 0, {0, 2}, 3, 0},
        {"[Caramel,Honey]", 1, {0, 1}, 2, 1}, {"top", 2, {0, 1}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.take);
        // A new heap for each case, since taking changes the column. Its position is off the
        // origin, so the checks below hold only for local coordinates.
        Heap& heap = MakeHeap("{}", {1, 0.5f, -2});
        std::vector<Resource*> column = {&MakeResource(sugar, 1), &MakeResource(honey, 2), &MakeResource(sugar, 1)};
        for (Resource* r : column) Land(*r, heap);
        ASSERT_EQ(column[0]->GetTransform().LocalPosition(), glm::vec3(0, 0, 0));
        ASSERT_EQ(column[1]->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
        ASSERT_EQ(column[2]->GetTransform().LocalPosition(), glm::vec3(0, 3, 0));
        ASSERT_FLOAT_EQ(heap.LastY(), 4.0f);

        std::vector<std::string> events;
        bool countsLoweredBeforeEvent = false;
        heap.Removed.Subscribe([&](Kind k) {
            events.push_back(k == Kind::Honey ? "Honey" : "Sugar");
            // Three have landed, so reading 2 inside the handler means the count was lowered
            // before the event was raised.
            countsLoweredBeforeEvent = heap.RealCount() == 2;
        });
        Resource* taken = nullptr;
        bool ok = false;
        const std::string take = c.take;
        if (take == "Honey") ok = heap.GetResource(Kind::Honey, taken);
        if (take == "Sugar") ok = heap.GetResource(Kind::Sugar, taken);
        // The temporary array lives until the end of the full expression, long enough for the call
        // that looks through it.
        if (take == "[Sugar]") ok = heap.GetResource(std::array{Kind::Sugar}, taken);
        if (take == "[Caramel,Honey]") ok = heap.GetResource(std::array{Kind::Caramel, Kind::Honey}, taken);
        if (take == "top") ok = heap.GetResource(taken);
        ASSERT_TRUE(ok);
        EXPECT_EQ(taken, column[static_cast<std::size_t>(c.takenIndex)]);
        EXPECT_EQ(taken->GetTransform().Parent(), &heap.GetTransform()) << "stays until the caller moves it";
        EXPECT_EQ(heap.RealCount(), 2);
        EXPECT_EQ(heap.GoalCount(), 2);
        EXPECT_FLOAT_EQ(heap.LastY(), c.lastY);
        EXPECT_EQ(heap.RemovedResourceIndex(), c.removedIndex);
        ASSERT_EQ(events.size(), 1u);
        // A handler that reads RealCount after a take by kind still sees 3, the resource being
        // taken included; after a take from the top it sees 2.
        EXPECT_EQ(countsLoweredBeforeEvent, take == "top") << "kind-based forms raise Removed first";
        // Has to stop the test on a mismatch, because the loop below indexes Resources() by the
        // expected size.
        ASSERT_EQ(heap.Resources().size(), c.heightsLeft.size());
        for (std::size_t i = 0; i < c.heightsLeft.size(); ++i)
            EXPECT_FLOAT_EQ(heap.Resources()[i]->GetTransform().LocalPosition().y, c.heightsLeft[i]) << i;
    }
}

TEST_F(HeapTest, TakingWhatIsNotThereChangesNothing) {
    Heap& heap = MakeHeap();
    int removed = 0;
    heap.Removed.Subscribe([&](Kind) { ++removed; });
    // Any non-null address will do: it is never dereferenced and only shows that a failed take
    // writes null instead of leaving the old pointer.
    Resource* taken = reinterpret_cast<Resource*>(&heap);
    EXPECT_FALSE(heap.GetResource(taken));
    EXPECT_EQ(taken, nullptr);
    Land(MakeResource(sugar), heap);
    taken = reinterpret_cast<Resource*>(&heap);
    EXPECT_FALSE(heap.GetResource(Kind::Honey, taken));
    EXPECT_EQ(taken, nullptr);
    EXPECT_FALSE(heap.GetResource(std::array{Kind::Caramel, Kind::Money}, taken));
    // An empty list of kinds matches nothing, even with a sugar present; it does not mean "any
    // kind".
    EXPECT_FALSE(heap.GetResource(std::span<const Kind>{}, taken));
    EXPECT_EQ(heap.RealCount(), 1);
    EXPECT_EQ(heap.GoalCount(), 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(heap.GetCount(Kind::Sugar), 1);
    EXPECT_EQ(heap.GetCount(Kind::Honey), 0);
}

TEST_F(HeapTest, OverCapacityIsFullButNotFilledUp) {
    Heap& heap = MakeHeap(R"({"_maxCount": 2})");
    for (int i = 0; i < 3; ++i) Land(MakeResource(sugar), heap);
    EXPECT_TRUE(heap.IsRealFull());
    // FilledUp holds at exactly the capacity, as with 2 of 2, and not at 3 of 2, while IsRealFull
    // holds for both. Residual goes negative, 2 - 3 = -1, rather than stopping at zero.
    EXPECT_FALSE(heap.FilledUp());
    EXPECT_EQ(heap.Residual(), -1);
}

TEST_F(HeapTest, DefaultsAreThoseOfAFreshHeap) {
    // Added in code with no JSON fields, so the values below are the component's own defaults.
    Heap& heap = *world.CreateObject("Fresh").AddComponent<Heap>();
    EXPECT_FALSE(heap.Fillable());
    EXPECT_EQ(heap.MaxCount(), 10);
    EXPECT_EQ(heap.ParabolaHeight(), 0.0f);
    EXPECT_EQ(heap.ActionDelay(), 1.0f);
    EXPECT_EQ(heap.ResourceSize(), glm::vec3(1.0f));
    EXPECT_EQ(heap.PreferredResource(), nullptr);
    EXPECT_EQ(heap.GoalCount(), 0);
    EXPECT_EQ(heap.RealCount(), 0);
    EXPECT_EQ(heap.GetBubble(), nullptr);
    // Without a bubble a requirement still sets the capacity.
    Requirement need;
    need.Add(std::make_shared<Requirement::RequirementItem>(&caramel, 3));
    need.Add(std::make_shared<Requirement::RequirementItem>(&honey, 2));
    heap.SetData(need);
    EXPECT_EQ(heap.MaxCount(), 5);
    // Sets a value different from both 5 and 4, so the next check shows that SetResource replaces
    // an explicit maximum.
    heap.SetMax(7);
    heap.SetResource(&sugar, 4);
    EXPECT_EQ(heap.MaxCount(), 4);
    EXPECT_EQ(heap.PreferredResource(), &sugar);
}

// i = RealCount - 1: x by column, z by row, y by layer, each layer centred on the origin.
TEST_F(HeapTest, CubicHeapFillsItsGridRowByRowThenLayerByLayer) {
    struct Case {
        int rows, cols;
        glm::vec3 padding;
        float height;  // of every resource (unit width and depth)
        std::vector<glm::vec3> positions;
    };
    // In the 2x3 grid, i = 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, hence (0, 0, 0.5), and i =
    // 6 opens the second layer at y 1. Padding widens the step: in the 1x4 grid columns are 1 +
    // 0.5 apart, so x starts at -1.5 * 1.5 = -2.25, and layers are 2 + 0.25 apart.
    const Case cases[] = {
        {2,
         3,
         {0, 0, 0},
         1.0f,
         {{-1, 0, -0.5f}, {0, 0, -0.5f}, {1, 0, -0.5f}, {-1, 0, 0.5f}, {0, 0, 0.5f}, {1, 0, 0.5f}, {-1, 1, -0.5f}}},
        {1,
         4,
         {0.5f, 0.25f, 0},
         2.0f,
         {{-2.25f, 0, 0}, {-0.75f, 0, 0}, {0.75f, 0, 0}, {2.25f, 0, 0}, {-2.25f, 2.25f, 0}}},
        {3, 1, {0, 0, 1}, 1.0f, {{0, 0, -2}, {0, 0, 0}, {0, 0, 2}, {0, 1, -2}}},
        {1, 1, {0, 0, 0}, 0.5f, {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.cols);
        // Doubled braces are literal ones for fmt; the single pairs take the case's values.
        auto& heap = MakeHeap<CubicHeap>(fmt::format(R"({{"_rowsCount": {}, "_colsCount": {}, "_padding": [{}, {}, {}],
            "_resourceRotation": [0, 90, 0]}})",
                                                     c.rows, c.cols, c.padding.x, c.padding.y, c.padding.z),
                                         {5, 0, 5}, "CubicHeap");
        for (const glm::vec3& want : c.positions) {
            Resource& r = MakeResource(sugar, c.height);
            Land(r, heap);
            const glm::vec3 at = r.GetTransform().LocalPosition();
            EXPECT_NEAR(at.x, want.x, 1e-5f);
            EXPECT_NEAR(at.y, want.y, 1e-5f);
            EXPECT_NEAR(at.z, want.z, 1e-5f);
            EXPECT_NEAR(r.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
        }
        // LastY adds up the heights of the landed resources as a column would, without padding: 7
        // for the first case, though its grid is only two layers high.
        EXPECT_FLOAT_EQ(heap.LastY(), c.height * static_cast<float>(c.positions.size())) << "kept up to date";
    }
}

TEST_F(HeapTest, AResourceAnnouncedToAHeapThatIsGoneLandsWhereItIsSentNext) {
    Resource& r = MakeResource(sugar);
    Heap& other = MakeHeap();
    {
        Heap& gone = *world.CreateObject("Never active").AddComponent<Heap>();
        gone.GetObject().SetActive(false);
        gone.ReceiveResource(r);
        // Destroys the heap at once, not at the end of the frame, so it is already gone when the
        // resource is sent on.
        world.DestroyNow(gone.GetObject());
    }
    // Sending the resource on must not reach back to the destroyed heap it was announced to; the
    // new heap counts it once as coming and once as landed.
    r.GoTo(other);
    EXPECT_EQ(r.GetTransform().Parent(), &other.GetTransform());
    EXPECT_EQ(other.RealCount(), 1);
    EXPECT_EQ(other.GoalCount(), 1);
}

TEST_F(HeapTest, StabilizerKeepsTheHeapBetweenTheHandsAfterTheUpdates) {
    // The heap child has no position of its own, so where it ends up comes from the hands and the
    // offset.
    auto& hero = Spawn(R"({"name": "Hero", "components": [{"type": "HeroHeapStabilizer", "fields": {
        "_leftHand": {"ref": "left"}, "_rightHand": {"ref": "right"}, "_heapTransform": {"ref": "heap"},
        "_zOffset": 0.5}}],
      "children": [
        {"name": "LeftHand", "id": "left", "position": [-0.4, 1, 0.3]},
        {"name": "RightHand", "id": "right", "position": [0.4, 1.2, 0.3]},
        {"name": "Heap", "id": "heap", "rotation": [0, 90, 0]}]})");
    // The hands move along as children, to x 9.6 and 10.4. Their midpoint is (10, 1.1, 0.3), and
    // the offset of 0.5 along the heap's turned forward axis adds to x alone, giving 10.5.
    hero.GetTransform().SetPosition({10, 0, 0});
    world.Tick(1.0f / 60);
    const glm::vec3 at = hero.Find("Heap")->GetTransform().Position();
    EXPECT_NEAR(at.x, 10.5f, 1e-5f) << "pushed along its own forward (+x after the turn)";
    EXPECT_NEAR(at.y, 1.1f, 1e-5f);
    EXPECT_NEAR(at.z, 0.3f, 1e-5f);
    EXPECT_NEAR(hero.Find("Heap")->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f) << "rotation left alone";
}

}  // namespace heap_test
