// Counts every heap allocation the process makes, to show that a busy steady state makes none.

#include "characters/Autopilot.h"
#include "characters/Buyer.h"
#include "characters/CharacterSpawner.h"
#include "economy/FlyMoneyView.h"
#include "economy/MoneyHandler.h"
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "tests/support/GoodsTraffic.h"
#include "tests/support/StationsTraffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_counting) ++g_allocations;
    auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace platform;

Routine Short(int* finished) {
    co_await NextFrame{};
    ++*finished;
}

struct Churn : Component {
    int finished = 0;
    int tweened = 0;
    void OnUpdate() override {
        for (int i = 0; i < 1000; ++i) StartRoutine(Short(&finished));
        // Two-frame tweens: as many end every frame as start.
        for (int i = 0; i < 1000; ++i)
            DoMove(GetTransform(), glm::vec3(static_cast<float>(i), 0, 0), 1.5f / 60.0f)
                .SetEase(Ease::OutBack)
                .OnComplete([this] { ++tweened; });
    }
};

}  // namespace

TEST(Allocation, BusyFramesAllocateNothingOnceWarm) {
    World world;
    auto* churn = world.CreateObject("Churn").AddComponent<Churn>();
    for (int i = 0; i < 100; ++i) world.Tick(1.0f / 60.0f);
    const int before = churn->finished;
    const int tweenedBefore = churn->tweened;

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 1000; ++i) world.Tick(1.0f / 60.0f);
    g_counting = false;

    EXPECT_EQ(churn->finished - before, 1000 * 1000);
    EXPECT_EQ(churn->tweened - tweenedBefore, 1000 * 1000);
    EXPECT_EQ(g_allocations, 0);
}

namespace {

// The hero collecting a sale: money added a unit at a time, every frame.
struct Collector : Component {
    int perFrame = 1;
    void OnUpdate() override {
        for (int i = 0; i < perFrame; ++i) MoneyHandler::AddMoney(1);
    }
};

}  // namespace

TEST(Allocation, CoinsFlyingAFrameAllocateNothingOncePooled) {
    Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
    World world;
    auto tpl = Template::Parse(R"({"name": "Counter", "components": [{"type": "FlyMoneyView", "fields": {
        "viewMoneyText": {"ref": "text"}, "coinEndFlyPoint": {"ref": "icon"},
        "coinPrefab": {"template": "templates/FlyCoin.json"}, "spawnCoinParent": {"ref": "spawn"}}}],
        "children": [{"name": "CoinIcon", "id": "icon", "position": [0, 800, 0]},
                     {"name": "Text", "id": "text", "components": [{"type": "Text"}]},
                     {"name": "Spawn", "id": "spawn"}]})",
                               "counter.json");
    const auto& view = *tpl->Instantiate().GetComponent<FlyMoneyView>();
    auto* collector = world.CreateObject("Hero").AddComponent<Collector>();
    // Twice the steady stream first, then a pause that lands everything, so every pool (the
    // tween scheduler's free list too) has outgrown what one a frame needs.
    collector->perFrame = 2;
    for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60.0f);
    collector->perFrame = 0;
    for (int i = 0; i < 90; ++i) world.Tick(1.0f / 60.0f);
    collector->perFrame = 1;
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    const int shownBefore = view.CurrentMoneyViewValue();

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 600; ++i) world.Tick(1.0f / 60.0f);
    g_counting = false;

    EXPECT_GE(view.CurrentMoneyViewValue() - shownBefore, 590) << "a coin landed about every frame";
    EXPECT_EQ(g_allocations, 0);
}

// Goods flying between heaps, landing and taking off again every frame: pooled resources, the
// world's flight list and the heaps' lists keep their storage.
TEST(Allocation, GoodsFlyingBetweenHeapsAllocateNothingOnceWarm) {
    testsupport::GoodsTraffic traffic(50, 1000);
    for (int i = 0; i < 60; ++i) traffic.Frame();
    const long landed = traffic.landings;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 600; ++i) traffic.Frame();
    g_counting = false;
    EXPECT_GT(traffic.landings - landed, 600 * 30) << "goods kept landing and taking off";
    EXPECT_EQ(traffic.InFlight(), 1000);
    EXPECT_EQ(g_allocations, 0);
}

// The shipped level with one of every station, all at work: machines fed and emptied, trays and fields
// emptied into the bin, sales at the cash box and about 200 goods on their way.
TEST(Allocation, StationsAtWorkAllocateNothingOnceWarm) {
    Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
    testsupport::StationsTraffic traffic(200);
    const long carried = traffic.Carried();
    const long sold = traffic.Sold();
    g_allocations = 0;
    g_counting = true;
    int leastInFlight = traffic.InFlight();
    for (int i = 0; i < 1200; ++i) {
        traffic.Frame();
        leastInFlight = std::min(leastInFlight, traffic.InFlight());
    }
    g_counting = false;
    EXPECT_GT(traffic.Carried() - carried, 10) << "products reached their trays and the bin";
    EXPECT_GT(traffic.Sold() - sold, 0);
    EXPECT_GE(leastInFlight, 150) << "about 200 on their way all the time";
    EXPECT_EQ(g_allocations, 0);
}

// The same level with its buyers coming, taking from the trays, paying and leaving through the
// spawner's pool, their purchases sold at once; then with the autopilot playing the hero as well,
// as the level benchmark runs it. A minute of play fills every pool and list first.
class LevelAllocation : public testing::TestWithParam<testsupport::StationsTraffic::Characters> {};

TEST_P(LevelAllocation, LevelWithBuyersAllocatesNothingOnceWarm) {
    using Characters = testsupport::StationsTraffic::Characters;
    Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
    ResourcesPool::ResetState();
    testsupport::StationsTraffic traffic(20, GetParam(), 60 * 60);
    const auto* spawner = traffic.world.FindObjectOfType<CharacterSpawner>();
    ASSERT_NE(spawner, nullptr);
    int visits = 0;
    ScopedConnection counting = Buyer::OnSelfDestroy.Subscribe([&](Buyer*) { ++visits; });
    long long income = 0;
    ScopedConnection earning = MoneyHandler::OnValueAdded.Subscribe([&](int added) { income += added; });
    const long sold = traffic.Sold();
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 60 * 15; ++i) traffic.Frame();
    g_counting = false;
    EXPECT_GT(visits, 0) << "buyers came and went";
    EXPECT_EQ(static_cast<int>(spawner->Buyers().size()) + spawner->PooledCount(), spawner->MaxBuyerCount());
    if (GetParam() == Characters::Buyers) {
        EXPECT_GT(traffic.Sold() - sold, 0);
    } else {
        const auto* autopilot = traffic.world.FindObjectOfType<Autopilot>();
        ASSERT_NE(autopilot, nullptr);
        EXPECT_FALSE(autopilot->Finished());
        EXPECT_GT(income, 0) << "the hero collected sales";
    }
    EXPECT_EQ(g_allocations, 0);
}

INSTANTIATE_TEST_SUITE_P(Allocation, LevelAllocation,
                         testing::Values(testsupport::StationsTraffic::Characters::Buyers,
                                         testsupport::StationsTraffic::Characters::Autopilot),
                         [](const auto& info) {
                             return info.param == testsupport::StationsTraffic::Characters::Buyers ? "Buyers"
                                                                                                   : "Autopilot";
                         });
