// Counts every heap allocation the process makes, to show that a busy steady state makes none.

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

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
