// Goods on the move: resources flying between heaps, and the pool handing out free ones.

#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"
#include "tests/support/GoodsTraffic.h"
#include "tests/support/StationsTraffic.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// One frame of 1,000 resources flying between 50 heaps; each landing sends the resource on at
// once. Reported per resource in flight.
void BM_HeapTransfer(benchmark::State& state) {
    ResourcesPool::ResetState();
    testsupport::GoodsTraffic traffic(50, 1000);
    const int inFlight = traffic.InFlight();
    const long landingsBefore = traffic.landings;
    for (auto _ : state) traffic.Frame();
    state.counters["in_flight"] = inFlight;
    state.counters["landings_per_frame"] = benchmark::Counter(static_cast<double>(traffic.landings - landingsBefore) /
                                                              static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * inFlight);
    state.SetLabel("time per item = per resource in flight");
}
BENCHMARK(BM_HeapTransfer);

// Gets between two refills of the pool. Refilling stops the clock, and stopping and restarting it
// costs about 1 us: over 100 gets that read as 11 ns of each; over 500, as 2 ns. The pool goes
// from half free to 40 % free over a batch. (Over a bigger batch fewer of the resources handed out
// were touched by the refill just before: the figure takes in more cache misses, as play does.)
constexpr int kResources = 5000, kBatch = 500;

// The shipped pool with kResources made, a frame gone (as in play, the components have had their
// first), then every other one given back and another frame.
struct HalfFreePool {
    platform::World world;
    std::vector<Resource*> all;

    HalfFreePool() {
        ResourcesPool::ResetState();
        platform::Assets::Template("templates/resources/ResourcesPool.json").Instantiate();
        for (int i = 0; i < kResources; ++i) all.push_back(ResourcesPool::Get(Enums::ResourceType::Caramel));
        world.Tick(1.0f / 60);
        for (std::size_t i = 0; i < all.size(); i += 2) all[i]->Destroy();
        world.Tick(1.0f / 60);
    }
};

// ResourcesPool::Get with 5,000 resources made and half of them free. Each iteration takes kBatch
// (the first free ones in creation order, wherever they lie among the taken ones); the clock is
// stopped while as many resources picked across the whole pool go back.
void BM_PoolGet(benchmark::State& state) {
    HalfFreePool pool;
    platform::World& world = pool.world;
    const std::vector<Resource*>& all = pool.all;
    std::uint32_t pick = 12345;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(ResourcesPool::Get(Enums::ResourceType::Honey));
        state.PauseTiming();
        for (int returned = 0; returned < kBatch;) {
            pick = pick * 1664525u + 1013904223u;
            Resource* r = all[(pick >> 8) % kResources];
            if (!r->GetObject().ActiveSelf()) continue;
            r->Destroy();
            ++returned;
        }
        world.Tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ns_per_get"] = benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resources"] = static_cast<double>(ResourcesPool::AllResources().size());
}
BENCHMARK(BM_PoolGet);

// What any Get of a free resource must do at least: activate its object (the resource, its model
// and their components). For reading BM_PoolGet against.
void BM_FreeResourceActivate(benchmark::State& state) {
    HalfFreePool pool;
    platform::World& world = pool.world;
    const std::vector<Resource*>& all = pool.all;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            all[next]->GetObject().SetActive(true);
            next = (next + 2) % kResources;
        }
        state.PauseTiming();
        for (std::size_t i = 0; i < all.size(); i += 2)
            if (all[i]->GetObject().ActiveSelf()) all[i]->GetObject().SetActive(false);
        world.Tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["ns_per_activation"] = benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeResourceActivate);

// One frame of the shipped level with one of every station, all at work, and about 200 goods on their
// way (see StationsTraffic).
void BM_StationsFrame(benchmark::State& state) {
    ResourcesPool::ResetState();
    testsupport::StationsTraffic traffic(200);
    const long carriedBefore = traffic.Carried();
    long inFlight = 0;
    for (auto _ : state) {
        traffic.Frame();
        // A count read: far cheaper than stopping the clock for it (about 1 us).
        inFlight += traffic.InFlight();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["in_flight"] = static_cast<double>(inFlight) / frames;
    state.counters["carried_per_frame"] = static_cast<double>(traffic.Carried() - carriedBefore) / frames;
    state.counters["resources"] = static_cast<double>(ResourcesPool::AllResources().size());
}
BENCHMARK(BM_StationsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
