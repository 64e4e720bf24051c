/*
 * Drives the resource pool and checks which resource Get hands out, under which name and parent,
 * and in what state. A resource is free when it is not active in the hierarchy, whether it was
 * destroyed into the pool, switched off, or lies in a heap that was. Get then takes the first free
 * one in creation order, gives it the asked kind and detaches it, or makes a new one. The creation
 * list, the counter and the current pool are class-wide and outlive a world, so tests that go
 * through several pools call ResetState and open a new World for each.
 */
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace resources_pool_test {

using resources_fixture::Kind;
using ResourcesPoolTest = resources_fixture::ResourcesTest;

TEST_F(ResourcesPoolTest, ClonesAreNamedByKindAndCounterUnderThePool) {
    ResourcesPool& pool = MakePool();
    for (int i = 0; i < 12; ++i) ASSERT_NE(ResourcesPool::Get(Kind::Honey), nullptr);
    // Twelve were made before it and none was freed, so its creation index is 12. That index gives
    // the name Sugar_12 and, being below 16, the shelf Shelf_0. The counter stands one higher, at
    // 13. A new resource stays on its shelf; only a reused one comes back without a parent.
    Resource* thirteenth = ResourcesPool::Get(Kind::Sugar);
    ASSERT_NE(thirteenth, nullptr);
    EXPECT_EQ(thirteenth->Name(), "Sugar_12");
    EXPECT_EQ(ResourcesPool::Counter(), 13);
    EXPECT_EQ(ResourcesPool::AllResources().size(), 13u);
    EXPECT_EQ(ResourcesPool::AllResources().back().Get(), thirteenth);
    EXPECT_EQ(thirteenth->GetTransform().Parent(), &pool.GetObject().Find("Shelf_0")->GetTransform());
    EXPECT_TRUE(thirteenth->GetObject().ActiveInHierarchy());
    EXPECT_EQ(thirteenth->Type(), Kind::Sugar);
    EXPECT_EQ(thirteenth->Data(), ResourcesPool::DataOf(Kind::Sugar));
    EXPECT_EQ(thirteenth->GetComponentInChildren<platform::MeshFilter>()->Mesh(),
              ResourcesPool::DataOf(Kind::Sugar)->ResourceMesh());
}

// Get hands out the first free resource in creation order, and makes one only when none is free.
TEST_F(ResourcesPoolTest, GetTakesTheFirstFreeInCreationOrder) {
    struct Case {
        const char* name;
        int created;
        std::vector<int> freed;     // creation indices returned to the pool, in this order
        std::vector<int> expected;  // what the next Gets return; -1 for a new resource
    };
    // The order of freeing must not matter: 4, 0, 2 come back as 0, 2, 4. Indices 63 and 64 lie on
    // either side of a 64-entry word of the index and 129 is two words further on, so that row has
    // to search across words.
    const Case cases[] = {
        {"none free", 3, {}, {-1, -1}},
        {"one free", 3, {1}, {1, -1}},
        {"freed out of order", 6, {4, 0, 2}, {0, 2, 4, -1}},
        {"past a word of the index", 130, {129, 64, 63}, {63, 64, 129, -1}},
        {"all free", 4, {3, 2, 1, 0}, {0, 1, 2, 3, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the creation indices at 0 again. Both the expected indices and the names of new
        // resources depend on it.
        ResourcesPool::ResetState();
        platform::World caseWorld;
        ResourcesPool& pool = MakePool();
        std::vector<Resource*> made;
        for (int i = 0; i < c.created; ++i) made.push_back(ResourcesPool::Get(Kind::Sugar));
        for (int i : c.freed) made[static_cast<std::size_t>(i)]->Destroy();
        for (int want : c.expected) {
            Resource* got = ResourcesPool::Get(Kind::Caramel);
            ASSERT_NE(got, nullptr);
            if (want >= 0) {
                EXPECT_EQ(got, made[static_cast<std::size_t>(want)]);
            } else {
                // Nothing has been destroyed for good, so `made` is as long as the creation list
                // and its size is the next index: Caramel_3 and then Caramel_4 in the first row.
                // Appending keeps that true for the next round.
                EXPECT_EQ(got->Name(), fmt::format("Caramel_{}", made.size())) << "a new one";
                made.push_back(got);
            }
        }
        (void)pool;
    }
}

// Every way a resource becomes free or busy again, interleaved at random: each Get returns what a
// plain scan of the creation list for the first free one finds.
TEST_F(ResourcesPoolTest, GetMatchesAPlainScanWhateverFreesOrTakesResources) {
    MakePool();
    std::vector<Heap*> heaps;
    for (int i = 0; i < 3; ++i) heaps.push_back(world.CreateObject(fmt::format("Heap{}", i)).AddComponent<Heap>());
    // The plain rule the pool's index has to match. Resources whose object was destroyed keep
    // their place in the list as empty references and are skipped.
    const auto firstFree = []() -> Resource* {
        for (const auto& ref : ResourcesPool::AllResources())
            if (Resource* r = ref.Get(); r && !r->GetObject().ActiveInHierarchy()) return r;
        return nullptr;
    };
    // Starts at a random place and walks on, wrapping round, until it meets a resource that still
    // exists. Returns null when none is left; with an empty list the loop does not run, so there
    // is no division by zero.
    const auto pickLive = [](std::uint32_t pick) -> Resource* {
        const auto& all = ResourcesPool::AllResources();
        for (std::size_t k = 0; k < all.size(); ++k)
            if (Resource* r = all[(pick + k) % all.size()].Get()) return r;
        return nullptr;
    };
    std::uint32_t seed = 7;
    // A fixed seed makes each run the same, so a failing step can be repeated. The unsigned
    // product wraps on overflow as intended, and the shift drops the low bits, which repeat
    // soonest in this kind of generator.
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    // Enough to fill more than three 64-entry words of the index before the random steps begin.
    for (int i = 0; i < 200; ++i) ASSERT_NE(ResourcesPool::Get(Kind::Sugar), nullptr);
    for (int step = 0; step < 4000; ++step) {
        Resource* r = pickLive(next());
        ASSERT_NE(r, nullptr);
        Heap* heap = heaps[next() % heaps.size()];
        // Values 5 and 6 both fall to the default, so about two steps in seven ask the pool for a
        // resource.
        switch (next() % 7) {
            case 0:
                r->Destroy();
                break;  // back to the pool
            case 1:
                r->GetObject().SetActive(false);
                break;  // switched off where it is
            case 2:     // lands in a heap
                // Only a resource in play that lies in no heap may land; a free one has to go
                // through Get first.
                if (r->GetObject().ActiveInHierarchy() && !r->LyingIn()) r->GoTo(*heap);
                break;
            case 3:
                // One call frees everything active in the heap, or takes it all back into use,
                // without a call on the resources themselves. The pool has to notice that too.
                heap->GetObject().SetActive(!heap->GetObject().ActiveSelf());
                break;  // all it holds
            case 4: {
                // Destroys the object in only one of eight such steps, so plenty of resources
                // remain for all 4000 steps.
                const auto roll = next() % 8;
                if (roll == 0) world.DestroyNow(r->GetObject());  // gone with a level
                if (roll == 1) r->SetEnabled(!r->Enabled());      // the component alone switched off or on
                break;
            }
            default: {
                // Has to be asked before Get, which activates the resource and so changes the
                // answer.
                Resource* expected = firstFree();
                Resource* got = ResourcesPool::Get(Kind::Honey);
                ASSERT_NE(got, nullptr);
                if (expected)
                    ASSERT_EQ(got, expected) << "step " << step;
                else
                    ASSERT_EQ(got, ResourcesPool::AllResources().back().Get()) << "a new one, step " << step;
                ASSERT_TRUE(got->GetObject().ActiveInHierarchy());
                // A resource taken out of a switched-off heap must be forgotten by that heap, or
                // it would be in two places at once.
                ASSERT_EQ(got->LyingIn(), nullptr);
            }
        }
    }
}

// Shelves of 16 by creation order keep each free resource among few siblings.
TEST_F(ResourcesPoolTest, FreeResourcesLieOnTheShelfOfTheirCreationIndex) {
    ResourcesPool& pool = MakePool();
    std::vector<Resource*> made;
    for (int i = 0; i < 130; ++i) made.push_back(ResourcesPool::Get(Kind::Sugar));
    // The shelf is the creation index divided by 16, rounded down: 15 gives 0, 16 gives 1 and 129
    // gives 8. The order of freeing plays no part.
    for (int i : {129, 0, 16, 15}) made[static_cast<std::size_t>(i)]->Destroy();
    for (const auto& [index, shelf] :
         std::vector<std::pair<int, const char*>>{{0, "Shelf_0"}, {15, "Shelf_0"}, {16, "Shelf_1"}, {129, "Shelf_8"}}) {
        const platform::Transform* parent = made[static_cast<std::size_t>(index)]->GetTransform().Parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->Object().Name(), shelf) << index;
        EXPECT_EQ(parent->Parent(), &pool.GetTransform());
    }
    // Resources that were never freed still lie where they were made, so the first shelf holds all
    // of 0 to 15 and the last one only 128 and 129.
    EXPECT_EQ(pool.GetObject().Find("Shelf_0")->GetTransform().ChildCount(), 16);
    EXPECT_EQ(pool.GetObject().Find("Shelf_8")->GetTransform().ChildCount(), 2);
}

// Going back to the pool and out again keeps the resource where it is in the world, wherever the
// pool stands: the identity (as numbers, a negative zero too) or moved, turned and scaled.
TEST_F(ResourcesPoolTest, AResourceKeepsItsWorldPoseThroughThePool) {
    struct Case {
        const char* name;
        glm::vec3 position, eulers, scale;
    };
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"negative zero", {-0.0f, 0, -0.0f}, {0, 0, 0}, {1, 1, 1}},
        {"moved", {5, 0, -2}, {0, 0, 0}, {1, 1, 1}},
        {"turned and scaled", {1, 2, 3}, {0, 90, 0}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourcesPool::ResetState();
        platform::World caseWorld;
        ResourcesPool& pool = MakePool();
        platform::Transform& poolTransform = pool.GetTransform();
        poolTransform.SetLocalPosition(c.position);
        poolTransform.SetLocalEulerAngles(c.eulers);
        poolTransform.SetLocalScale(c.scale);
        Resource* r = ResourcesPool::Get(Kind::Sugar);
        ASSERT_NE(r, nullptr);
        r->SetParent(nullptr);  // made on a shelf: the pool's scale came with it
        r->GetTransform().SetLocalScale(glm::vec3(1.0f));
        // Set in world space, away from the pool. Destroy then moves the resource under a shelf
        // and Get takes it off again. If only one of the two moves kept the world pose, the
        // "moved" row would be off by the pool's (5, 0, -2).
        r->GetTransform().SetPosition({3, 1, -4});
        r->GetTransform().SetEulerAngles({0, 30, 0});
        r->Destroy();
        ASSERT_EQ(r->GetTransform().Parent()->Parent(), &poolTransform);
        ASSERT_EQ(ResourcesPool::Get(Kind::Honey), r);
        EXPECT_EQ(r->GetTransform().Parent(), nullptr);
        const glm::vec3 p = r->GetTransform().Position(), e = r->GetTransform().EulerAngles(),
                        s = r->GetTransform().LocalScale();
        // Compared with a tolerance, since going through a turned and scaled parent costs some
        // rounding; the angle is allowed the most.
        EXPECT_NEAR(p.x, 3, 1e-4);
        EXPECT_NEAR(p.y, 1, 1e-4);
        EXPECT_NEAR(p.z, -4, 1e-4);
        EXPECT_NEAR(e.y, 30, 1e-3);
        EXPECT_NEAR(s.x, 1, 1e-5);
        EXPECT_NEAR(s.y, 1, 1e-5);
        EXPECT_NEAR(s.z, 1, 1e-5);
    }
}

TEST_F(ResourcesPoolTest, AResourceInADeactivatedHeapIsFreeAndTheHeapForgetsIt) {
    MakePool();
    Heap& site = MakeHeap();
    Resource* a = ResourcesPool::Get(Kind::Money);
    Resource* b = ResourcesPool::Get(Kind::Money);
    a->GoTo(site);
    b->GoTo(site);
    ASSERT_EQ(site.RealCount(), 2);
    // Neither resource is switched off itself, but both are now inactive in the hierarchy, which
    // is what makes them free.
    site.GetObject().SetActive(false);  // a build site switched off once built
    int removed = 0;
    site.Removed.Subscribe([&](Kind) { ++removed; });

    // `a` comes first because it was created first. Taking it must also update the heap: both
    // counts fall to 1, and Removed is raised once even though the heap is inactive.
    Resource* again = ResourcesPool::Get(Kind::Sugar);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->GetTransform().Parent(), nullptr) << "detached from the heap";
    EXPECT_TRUE(again->GetObject().ActiveInHierarchy());
    // The heap no longer lists what it does not hold, so it never hands it out twice.
    EXPECT_EQ(site.RealCount(), 1);
    EXPECT_EQ(site.GoalCount(), 1);
    EXPECT_EQ(site.Resources(), std::vector<Resource*>{b});
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(ResourcesPool::Get(Kind::Sugar), b);
    EXPECT_EQ(site.RealCount(), 0);
}

TEST_F(ResourcesPoolTest, ResourcesDestroyedWithTheirLevelAreNeverHandedOutAgain) {
    MakePool();
    auto& level = world.CreateObject("Level");
    auto& heapObject = world.CreateObject("Tray", &level.GetTransform());
    Heap& tray = *heapObject.AddComponent<Heap>();
    Resource* first = ResourcesPool::Get(Kind::Caramel);
    Resource* second = ResourcesPool::Get(Kind::Caramel);
    first->GoTo(tray);
    second->GoTo(tray);
    level.SetActive(false);  // both free now
    // Both were free and next in line when they were destroyed, so the pool must drop them and
    // make a new one. Their places in the list stay, empty, which is why the new one is number 2.
    world.DestroyNow(level);
    Resource* next = ResourcesPool::Get(Kind::Caramel);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Name(), "Caramel_2");
    EXPECT_EQ(ResourcesPool::AllResources()[0].Get(), nullptr);
}

TEST_F(ResourcesPoolTest, MissingOrTwiceGivenKindsAreReported) {
    platform::CaptureLog log;
    // Without a pool Get returns null and logs the kind instead of failing, so callers have to
    // check the result.
    EXPECT_EQ(ResourcesPool::Get(Kind::Sugar), nullptr) << "no pool yet";
    EXPECT_TRUE(log.Contains("ResourcesPool has no ResourceData for Sugar"));

    // The null and the repeated entry are each reported and passed over. Honey comes after both,
    // so its Get below shows that reading went on to the end.
    auto& object = Spawn(R"({"name": "Pool", "components": [{"type": "ResourcesPool", "fields": {
        "_resourcePrefab": {"template": "templates/resources/Resource.json"},
        "_datas": [{"asset": "Sugar"}, null, {"asset": "Sugar"}, {"asset": "Honey"}]}}]})");
    EXPECT_TRUE(log.Contains("Sugar is given twice in _datas; the first is kept"));
    EXPECT_TRUE(log.Contains("an entry of _datas names no ResourceData"));
    EXPECT_EQ(ResourcesPool::Instance(), object.GetComponent<ResourcesPool>());
    EXPECT_NE(ResourcesPool::Get(Kind::Honey), nullptr);
    // Emptied so that the last check sees only what the next Get logs.
    log.Clear();
    EXPECT_EQ(ResourcesPool::Get(Kind::SoftCaramel), nullptr);
    EXPECT_TRUE(log.Contains("ResourcesPool has no ResourceData for SoftCaramel"));
}

TEST_F(ResourcesPoolTest, ANewGameSceneBringsItsOwnPoolAndData) {
    {
        // Declared after the fixture's world and destroyed at the closing brace, taking its pool
        // and resource with it.
        platform::World first;
        MakePool();
        ASSERT_NE(ResourcesPool::Get(Kind::Sugar), nullptr);
    }
    // The class-wide list still holds the first scene's resources, gone now.
    auto& object = Spawn(R"({"name": "Pool", "components": [{"type": "ResourcesPool", "fields": {
        "_resourcePrefab": {"template": "templates/resources/Resource.json"}, "_datas": [{"asset": "Honey"}]}}]})");
    EXPECT_EQ(ResourcesPool::Instance(), object.GetComponent<ResourcesPool>());
    EXPECT_EQ(ResourcesPool::DataOf(Kind::Sugar), nullptr) << "the new pool's data only";
    Resource* r = ResourcesPool::Get(Kind::Honey);
    ASSERT_NE(r, nullptr);
    // The counter runs on across scenes: the first scene's resource was number 0. Its empty place
    // in the list is not handed out, and the new resource belongs to the world that is still
    // there.
    EXPECT_EQ(r->Name(), "Honey_1");
    EXPECT_EQ(&r->GetObject().GetWorld(), &world);
}

TEST_F(ResourcesPoolTest, ShippedKindsHaveDistinctModelsAndTrays) {
    MakePool();
    std::vector<const platform::Mesh*> meshes;
    // Goes through the kinds by number, so they have to run from 0 to SoftCaramel without a gap,
    // each with its own data in the shipped pool.
    for (int k = 0; k <= static_cast<int>(Kind::SoftCaramel); ++k) {
        const ResourceData* data = ResourcesPool::DataOf(static_cast<Kind>(k));
        ASSERT_NE(data, nullptr) << k;
        EXPECT_EQ(static_cast<int>(data->Type()), k);
        ASSERT_NE(data->ResourceMesh(), nullptr) << k;
        EXPECT_GT(data->ResourceMesh()->Bounds().Size().y, 0.0f);
        EXPECT_NEAR(data->ResourceMesh()->Bounds().min.y, 0.0f, 1e-5f) << "stands on its origin";
        EXPECT_FALSE(data->ResourceIcon().empty());
        EXPECT_GT(data->Cost(), 0);
        // Comparing two truths checks both ways at once: kind 0 must have no tray, and the others
        // must have one.
        EXPECT_EQ(data->TrayMesh() == nullptr, k == 0) << "every good but money has a tray";
        // Compares mesh pointers with those of the kinds before it, so two kinds sharing one model
        // fail here.
        for (const platform::Mesh* other : meshes) EXPECT_NE(other, data->ResourceMesh());
        meshes.push_back(data->ResourceMesh());
    }
}

}  // namespace resources_pool_test
