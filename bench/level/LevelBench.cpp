// A whole level at play: the third level fully built, the hero on autopilot, the spawner's buyers
// coming and going, every station at work.

#include "characters/Buyer.h"
#include "characters/CharacterSpawner.h"
#include "economy/MoneyHandler.h"
#include "platform/core/World.h"
#include "resources/ResourcesPool.h"
#include "tests/support/StationsTraffic.h"

#include <benchmark/benchmark.h>

namespace {

// One frame of the built third level with its buyers (see StationsTraffic with characters). The
// warm-up lets every buyer of the spawner's count come, pay and leave at least once, so the pool
// holds them all.
void BM_LevelFrame(benchmark::State& state) {
    ResourcesPool::ResetState();
    testsupport::StationsTraffic traffic(200, testsupport::StationsTraffic::Characters::Autopilot, 60 * 240);
    const CharacterSpawner* spawner = traffic.world.FindObjectOfType<CharacterSpawner>();
    long buyers = 0, visits = 0;
    platform::ScopedConnection counting = Buyer::OnSelfDestroy.Subscribe([&](Buyer*) { ++visits; });
    long long income = 0;
    platform::ScopedConnection earning = MoneyHandler::OnValueAdded.Subscribe([&](int added) { income += added; });
    for (auto _ : state) {
        traffic.Frame();
        state.PauseTiming();
        buyers += spawner ? static_cast<long>(spawner->Buyers().size()) : 0;
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["buyers"] = static_cast<double>(buyers) / frames;
    state.counters["visits_per_min"] = static_cast<double>(visits) / frames * 3600.0;
    state.counters["income_per_min"] = static_cast<double>(income) / frames * 3600.0;
    state.counters["max_buyers"] = spawner ? spawner->MaxBuyerCount() : 0;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The same level with its buyer limit raised to 1,000 and a buyer every frame (the test fixture
// CrowdLevel3): a frame with the whole crowd in the level, the sales checked as they happen.
void BM_CrowdFrame(benchmark::State& state) {
    ResourcesPool::ResetState();
    testsupport::StationsTraffic traffic(20, testsupport::StationsTraffic::Characters::Buyers, 60 * 20,
                                         CANDY_TEST_FIXTURES "/levels/CrowdLevel3.json");
    const CharacterSpawner* spawner = traffic.world.FindObjectOfType<CharacterSpawner>();
    long buyers = 0;
    for (auto _ : state) {
        traffic.Frame();
        state.PauseTiming();
        buyers += spawner ? static_cast<long>(spawner->Buyers().size()) : 0;
        state.ResumeTiming();
    }
    const auto& sale = traffic.Sale();
    state.counters["buyers"] = static_cast<double>(buyers) / static_cast<double>(state.iterations());
    state.counters["sales"] = static_cast<double>(sale.count);
    state.counters["lost"] = static_cast<double>(sale.withoutBuyer + (sale.revenue != sale.goodsValue) +
                                                 (sale.goodsTaken != sale.goodsPaid + traffic.GoodsUnpaid()));
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
